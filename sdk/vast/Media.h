#pragma once
// Which of a linear creative's media files this player plays: progressive MP4 (H.264 and AAC) or
// WebM (VP8/VP9 with Vorbis/Opus), the one that fills the screen with the least scaling within a
// bitrate a phone's connection carries; none of them playable is the standard error 403.

#include <string>
#include <vector>

#include "sdk/vast/Vast.h"

namespace Sdk::Vast {

struct MediaNeeds {
    int screenWidth = 1080, screenHeight = 1920;  // pixels, as the screen is held
    std::vector<std::string> types = {"video/mp4", "video/webm"};
    int maxBitrate = 4000;  // kbit/s; above it only when nothing lighter plays
};

// True when this player can play `file` at all (type, codecs, delivery, address).
bool Playable(const MediaFile& file, const MediaNeeds& needs);
// Null when nothing is playable (ErrorCode::MediaUnsupported).
const MediaFile* ChooseMedia(const Linear& linear, const MediaNeeds& needs);

}  // namespace Sdk::Vast
