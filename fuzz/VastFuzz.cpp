// Any bytes as an ad server's VAST answer: read, its wrappers followed (every wrapper's next
// document is the same bytes again, so loops and chains come for free), the media chosen and every
// tracker's macros filled in. Nothing may crash, hang or grow without bound.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sdk/vast/Chain.h"
#include "sdk/vast/Macros.h"
#include "sdk/vast/Media.h"
#include "sdk/vast/Vast.h"

using namespace Sdk::Vast;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    ParseResult parsed = ParseVast(input);
    if (!parsed.document) return 0;
    int fetches = 0;
    const Fetch again = [&](const std::string&) -> Fetched {
        ++fetches;
        return {input, {}};
    };
    Resolution r = Resolve(*parsed.document, again);
    if (fetches > MaxRequests) __builtin_trap();  // however the answer is shaped, its requests are bounded
    MacroValues values;
    values.errorCode = 303;
    values.gdprApplies = true;
    values.tcString = "CQ";
    for (const ErrorReport& report : r.reports)
        for (const std::string& url : report.urls) ExpandMacros(url, values);
    for (const Ad& ad : r.ads) {
        for (const std::string& url : ad.impressions) ExpandMacros(url, values);
        for (const Creative& c : ad.creatives)
            if (c.linear) {
                if (const MediaFile* m = ChooseMedia(*c.linear, MediaNeeds{})) values.assetUri = m->url;
                for (const TrackingEvent& t : c.linear->tracking) ExpandMacros(t.url, values);
            }
    }
    return 0;
}
