#pragma once
// Where a VAST creative's pictures show: a graphic of the ad overlay (its "AdVideo" object) that
// draws the current picture fitted into its rect, keeping the picture's shape.

#include "engine/ui/Graphic.h"
#include "sdk/vast/Video.h"

namespace Sdk::Vast {

class VideoSurface final : public Engine::Graphic {
public:
    VideoSurface() { raycastTarget = false; }
    VideoFrame frame;  // set by the network each frame (main thread)

    void Draw(Engine::DrawList& out, const Engine::Rect& rect, float, float alpha) override {
        if (!frame.rgba || frame.width <= 0 || frame.height <= 0 || rect.w <= 0 || rect.h <= 0) return;
        const float s = std::min(rect.w / frame.width, rect.h / frame.height);
        const float w = frame.width * s, h = frame.height * s;
        Engine::DrawCmd& c = out.Add(Engine::DrawKind::Pixels);
        c.rect = {rect.x + (rect.w - w) / 2, rect.y + (rect.h - h) / 2, w, h};
        c.color = color * _tint;
        c.alpha = alpha;
        c.pixels = frame.rgba;
        c.pixelWidth = frame.width;
        c.pixelHeight = frame.height;
        c.cacheId = _cacheId;
        c.version = frame.version;
    }
};

}  // namespace Sdk::Vast
