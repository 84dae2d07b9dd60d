#pragma once
// One GET request of the VAST network, made on its worker thread: http and https only (redirects
// too), a time-out per request and a cap on the body, so that no ad server can hang or flood the
// game.

#include <cstddef>
#include <string>

#include "sdk/vast/Chain.h"  // Fetched

namespace Sdk::Vast {

struct HttpLimits {
    double timeoutSeconds = 5;
    std::size_t maxBytes = MaxDocumentBytes;
    int maxRedirects = 5;
};

// Blocks until the answer, the time-out or the cap. An HTTP status of 400 or more, a refused
// scheme, a body over the cap and a connection closed early are all "no body" with a reason.
Fetched HttpGet(const std::string& url, const HttpLimits& limits);

}  // namespace Sdk::Vast
