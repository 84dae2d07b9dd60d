#pragma once
// What the page does for the VAST network its own way: requests through the browser's fetch, the
// media file made ready in a <video> of the page, the video over the canvas. The page has no
// threads: every answer comes back later from the browser's event loop, where it only stores the
// result and posts the rest to the network's main-thread step.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdk/vast/Http.h"
#include "sdk/vast/Vast.h"
#include "sdk/vast/Video.h"

namespace Sdk::Vast::Page {

// A GET through fetch: http and https only, redirects followed by the browser, the time-out and
// the size cap of `limits`. `done` runs once, later, never within this call.
void Get(const std::string& url, const HttpLimits& limits, std::function<void(Fetched)> done);
// A tracker: sent and forgotten (the ad server answers without the page reading it).
void Ping(const std::string& url, const HttpLimits& limits);

// A creative's media file loaded in a <video> of the page, kept for its showing; the element goes
// with the last owner.
class Media {
public:
    Media(int handle, bool still) : _handle(handle), _still(still) {}
    ~Media();
    Media(const Media&) = delete;
    Media& operator=(const Media&) = delete;
    int Handle() const { return _handle; }
    bool Still() const { return _still; }  // an image, not a video

private:
    int _handle;
    bool _still;
};

struct MediaResult {
    std::shared_ptr<Media> media;  // null on an error
    ErrorCode error = ErrorCode::None;
    std::string why;
};
// Loads `url` into a <video> until it can play (an <img> for a `still` image): 401 when it does
// not come (or an image does not decode), 402 after `timeoutSeconds`, 405 when the browser cannot
// decode a video. `done` runs later, once.
void OpenMedia(const std::string& url, double timeoutSeconds, bool still,
               std::function<void(MediaResult)> done);
// The media types this browser plays, of the ones VAST serves ("video/mp4", "video/webm").
std::vector<std::string> PlayableTypes();
// Shows the loaded file over the canvas and plays it (a video silent until sound is allowed).
std::unique_ptr<VideoDecoder> Play(std::shared_ptr<Media> media);

}  // namespace Sdk::Vast::Page
