#pragma once
// The VAST macros of a tracker's address, filled in (URL-encoded) just before it is requested.
// Macros this player does not know stay as they are; ones it knows without a value become -1, the
// standard's "unknown".

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Sdk::Vast {

struct MacroValues {
    std::optional<int> errorCode;
    std::string assetUri;                   // the media file being played
    std::optional<double> contentPlayhead;  // seconds into the creative
    std::optional<bool> gdprApplies;
    std::string tcString;  // the consent answer as a TC string
    bool limitAdTracking = false;
    std::uint32_t cacheBuster = 0;  // shown as 8 digits
    std::chrono::system_clock::time_point now{};
};

std::string UrlEncode(std::string_view text);
std::string ExpandMacros(std::string_view url, const MacroValues& values);

}  // namespace Sdk::Vast
