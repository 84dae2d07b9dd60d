#pragma once
// What an ad server's VAST answer (2.0 to 4.3) says, read into one model: its ads (a pod when they
// carry a `sequence`), InLine ads and Wrappers, their trackers, linear creatives with their media
// files, non-linear and companion images, and the verification scripts (kept and passed on, never
// run here). Extensions are skipped. Reading never throws: a document it cannot take gives the
// standard VAST error code and a reason for the log.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/vast/Xml.h"

namespace Sdk::Vast {

// The standard error codes that a player reports through an ad's Error trackers ([ERRORCODE]).
enum class ErrorCode : int {
    None = 0,
    XmlParse = 100,              // not well-formed XML
    Schema = 101,                // XML, but not a VAST document we can read
    Version = 102,               // a VAST version we do not play
    WrapperError = 300,          // a wrapper that is not usable
    WrapperTimeout = 301,        // the next document in a chain did not come (time-out, bad address)
    WrapperLimit = 302,          // more wrappers than we follow
    NoAdAfterWrapper = 303,      // the chain ended without an ad
    LinearError = 400,           // a linear creative we cannot play
    MediaNotFound = 401,         // the media file could not be fetched
    MediaTimeout = 402,          // the media file came too slowly
    MediaUnsupported = 403,      // no media file we can play
    MediaDisplayProblem = 405,   // the media file would not decode or play
    NonLinearFetch = 502,        // a non-linear's image could not be fetched
    NonLinearUnsupported = 503,  // a non-linear's image would not decode
    CompanionFetch = 603,        // a companion's image could not be fetched
    CompanionUnsupported = 604,  // a companion's image would not decode
};

struct TrackingEvent {
    std::string event;  // "start", "firstQuartile", "progress", "creativeView", ...
    std::string url;
    std::optional<double> offset;  // "progress": seconds into the creative (a percentage is resolved)
    std::optional<double> offsetPercent;
};

struct MediaFile {
    std::string url;
    std::string delivery;  // "progressive" or "streaming"
    std::string type;      // "video/mp4"
    std::string codec;     // may be empty
    std::string apiFramework;
    int width = 0, height = 0;
    int bitrate = 0, minBitrate = 0, maxBitrate = 0;  // kbit/s; 0 when not given
};

struct StaticResource {
    std::string url;
    std::string creativeType;  // "image/png"
};

struct ClosedCaption {
    std::string url;
    std::string type;  // "text/vtt"
    std::string language;
};

struct Icon {
    std::string program;
    int width = 0, height = 0;
    std::string x, y;  // a pixel count, "left"/"right", "top"/"bottom"
    std::optional<StaticResource> image;
    std::string clickThrough;
    std::vector<std::string> clickTracking, viewTracking;
};

struct SkipOffset {
    std::optional<double> seconds;
    std::optional<double> percent;
    // Seconds into a creative of `duration` seconds.
    double At(double duration) const { return seconds ? *seconds : duration * percent.value_or(0) / 100.0; }
};

struct Linear {
    double duration = 0;  // seconds
    std::optional<SkipOffset> skipOffset;
    std::vector<MediaFile> mediaFiles;
    std::vector<ClosedCaption> closedCaptions;
    std::vector<TrackingEvent> tracking;
    std::string clickThrough;
    std::vector<std::string> clickTracking;
    std::vector<Icon> icons;
};

struct NonLinear {
    int width = 0, height = 0;
    double minSuggestedDuration = 0;
    std::optional<StaticResource> image;
    std::string clickThrough;
    std::vector<std::string> clickTracking;
};

struct Companion {
    int width = 0, height = 0;
    std::optional<StaticResource> image;
    std::string clickThrough;
    std::vector<std::string> clickTracking;
    std::vector<std::string> creativeView;
};

struct Creative {
    std::string id, adId;
    std::optional<int> sequence;
    std::optional<Linear> linear;
    std::vector<NonLinear> nonLinears;
    std::vector<TrackingEvent> nonLinearTracking;
    std::vector<Companion> companions;
};

struct Verification {
    std::string vendor;
    std::string scriptUrl;  // JavaScriptResource
    std::string apiFramework;
    std::string parameters;  // VerificationParameters, as sent
    std::vector<TrackingEvent> tracking;
};

struct Ad {
    std::string id;
    std::optional<int> sequence;  // set: the ad belongs to the document's pod
    bool wrapper = false;
    std::string adSystem, adTitle;
    std::vector<std::string> impressions, errors;
    std::vector<Creative> creatives;
    std::vector<Verification> verifications;
    // A wrapper's next document and its rules.
    std::string tagUri;
    bool followAdditionalWrappers = true;
    bool allowMultipleAds = false;
    bool fallbackOnNoAd = true;
};

struct Document {
    std::string version;
    std::vector<Ad> ads;
    std::vector<std::string> errors;  // the document's own Error trackers (an empty answer's)
};

struct ParseResult {
    std::optional<Document> document;
    ErrorCode error = ErrorCode::None;
    std::string message;
};

// Reads a VAST document from its element tree / from its text (the desktop's XML reader).
ParseResult ParseVast(const XmlElement& root);
ParseResult ParseVast(std::string_view xml);

// "00:00:15.250" (or seconds with a fraction) -> 15.25; "12%" is not a time. Null when unreadable.
std::optional<double> ParseClock(std::string_view text);
// True for an absolute http:// or https:// address.
bool IsWebUrl(std::string_view url);

}  // namespace Sdk::Vast
