#pragma once
// From a first VAST answer to the ads to play: wrappers are followed (at most five deep) and the
// trackers of every wrapper on the way are merged into the InLine ad they led to, so that the
// network that sold the slot hears of the showing too. What failed on the way comes back as error
// reports — the standard code and the Error trackers of every document on that chain — for the
// caller to fire.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sdk/vast/Vast.h"

namespace Sdk::Vast {

// What one request for a document brought: its body, or nothing and why (a time-out, a refused
// address, an HTTP error, a body over the cap).
struct Fetched {
    std::optional<std::string> body;
    std::string error;
};
// Runs on the network's worker, blocking: the chain is followed there.
using Fetch = std::function<Fetched(const std::string& url)>;

struct ErrorReport {
    ErrorCode code = ErrorCode::None;
    std::vector<std::string> urls;  // the Error trackers to fire with [ERRORCODE] = code
    std::string message;            // for the log
};

struct Resolution {
    std::vector<Ad> ads;               // InLine ads to play, in order: a pod, or one ad
    std::vector<ErrorReport> reports;  // every failure on the way, in the order they happened
    // Why there is nothing to play (ads empty): the first failure's code, or None for an answer
    // that simply had no ad.
    ErrorCode error = ErrorCode::None;
    std::string message;
};

inline constexpr int MaxWrapperDepth = 5;
// Wrapped documents asked for in one answer at most, whatever its shape.
inline constexpr int MaxRequests = 16;

Resolution Resolve(const Document& first, const Fetch& fetch, int maxWrappers = MaxWrapperDepth);

}  // namespace Sdk::Vast
