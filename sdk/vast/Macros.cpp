/*
 * Fills the bracketed macros of a tracker's address from a set of values. The expander scans from
 * left to right, copies the text between macros unchanged, turns each known name into text and
 * percent-encodes that text as it is appended. Times are formatted before the encoding, so their
 * colons come out escaped.
 */
#include "sdk/vast/Macros.h"

#include <cstdio>
#include <ctime>

namespace Sdk::Vast {
namespace {

// Rounds to whole milliseconds before splitting, so that a carry reaches every field: 59.9996 s
// becomes 60000 ms and prints as 00:01:00.000. Negative times count as zero.
std::string Clock(double seconds) {
    if (seconds < 0) seconds = 0;
    const auto ms = static_cast<long long>(seconds * 1000 + 0.5);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld.%03lld", ms / 3600000, ms / 60000 % 60,
                  ms / 1000 % 60, ms % 1000);
    return buf;
}

std::string Timestamp(std::chrono::system_clock::time_point t) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    const std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[80];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
    return buf;
}

}  // namespace

std::string UrlEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned because the shift below indexes the digit table, where a negative char
    // would point outside it. Each byte is escaped alone: a slash, 0x2F, becomes %2F.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string ExpandMacros(std::string_view url, const MacroValues& v) {
    std::string out;
    out.reserve(url.size() + 64);
    std::size_t i = 0;
    while (i < url.size()) {
        std::size_t open = url.find('[', i);
        if (open == std::string_view::npos) break;
        const std::size_t close = url.find(']', open + 1);
        if (close == std::string_view::npos) break;
        open = url.rfind('[', close);  // "[a[GDPR]": the macro is the innermost bracket
        out.append(url.substr(i, open - i));
        const std::string_view name = url.substr(open + 1, close - open - 1);
        std::optional<std::string> value;
        if (name == "CACHEBUSTING") {
            char buf[16];
            // The remainder keeps the number within eight digits: 4294967295 gives 94967295, and
            // 123 is padded to 00000123.
            std::snprintf(buf, sizeof buf, "%08u", static_cast<unsigned>(v.cacheBuster % 100000000u));
            value = buf;
        } else if (name == "TIMESTAMP") {
            value = Timestamp(v.now);
        } else if (name == "ERRORCODE") {
            value = v.errorCode ? std::to_string(*v.errorCode) : "-1";
        } else if (name == "ASSETURI") {
            value = v.assetUri.empty() ? "-1" : v.assetUri;
        } else if (name == "CONTENTPLAYHEAD" || name == "ADPLAYHEAD") {
            value = v.contentPlayhead ? Clock(*v.contentPlayhead) : "-1";
        } else if (name == "GDPR") {
            value = v.gdprApplies ? (*v.gdprApplies ? "1" : "0") : "-1";
        } else if (name == "GDPRCONSENT") {
            // Once gdprApplies is set, an empty consent string still counts as a value and the
            // macro is replaced by nothing.
            value = v.tcString.empty() && !v.gdprApplies ? "-1" : v.tcString;
        } else if (name == "LIMITADTRACKING") {
            value = v.limitAdTracking ? "1" : "0";
        }
        if (value)
            out += UrlEncode(*value);
        else
            out.append(url.substr(open, close - open + 1));
        i = close + 1;
    }
    // Also carries over unchanged a bracket without a partner, at which the loop stopped.
    out.append(url.substr(i));
    return out;
}

}  // namespace Sdk::Vast
