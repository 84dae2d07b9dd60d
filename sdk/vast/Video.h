#pragma once
// A linear creative's pictures, decoded from its downloaded media file off the main thread and
// handed to the overlay frame by frame. The desktop decodes with FFmpeg's libraries
// (desktop/FfmpegVideo.cpp); the page plays the file in a <video> of its own over the canvas
// (web/PageVideo.cpp), which keeps its own clock.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/Rect.h"

namespace Sdk::Vast {

struct VideoFrame {
    const std::uint8_t* rgba = nullptr;  // width * height * 4 bytes, top row first
    int width = 0, height = 0;
    std::uint64_t version = 0;  // moves when the picture changes
};

class VideoDecoder {
public:
    virtual ~VideoDecoder() = default;
    // The picture to show `seconds` into the creative (main thread). The pixels stay valid until
    // the next call; a decoder that is behind keeps showing its latest picture.
    virtual VideoFrame FrameAt(double seconds) = 0;
    // The sound stops in the background with the pictures (main thread).
    virtual void SetPaused(bool paused) = 0;

    // A player that keeps its own clock (the page's video): seconds played so far, else null and
    // the network times the creative itself.
    virtual std::optional<double> Clock() { return std::nullopt; }
    // The creative played to its end, even one shorter than its declared duration.
    virtual bool Ended() { return false; }
    // The file stopped playing for good (a decode or network error mid-showing).
    virtual bool Failed() { return false; }
    // The sound went on (false) or off (true) since the last call: the page keeps an ad silent
    // until the player's first tap allows sound.
    virtual std::optional<bool> TakeMuted() { return std::nullopt; }
    // Where the picture goes, in screen pixels from the bottom left, for a player that is not
    // drawn through the draw list (the page's video lies over the canvas).
    virtual void Place(const Engine::Rect&) {}
};

// Whether `bytes` are a video this platform decodes: empty when they are, else why not (worker).
std::string ProbeVideo(const std::string& bytes);
// Starts decoding on a thread of its own, pictures fitted within maxWidth x maxHeight. Null when
// the bytes do not decode.
std::unique_ptr<VideoDecoder> OpenVideo(std::shared_ptr<const std::string> bytes, int maxWidth,
                                        int maxHeight);

}  // namespace Sdk::Vast
