#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/Input.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

Canvas::Canvas() {
    _all.push_back(this);
    UiSystem::TouchStructure();
}

Canvas::~Canvas() {
    std::erase(_all, this);
    UiSystem::TouchStructure();
}

Rect Canvas::LayoutRect(int screenWidth, int screenHeight, float& scale) const {
    // The layouts stand inside the screen's safe area: nothing of the game under a notch, a
    // rounded corner or the phone's own bars. Only a sane area counts (never under half the screen).
    const Screen::Insets& in = Screen::SafeInsets();
    const float fw = static_cast<float>(screenWidth), fh = static_cast<float>(screenHeight);
    Rect screen{0, 0, fw, fh};
    if (in.left >= 0 && in.right >= 0 && in.top >= 0 && in.bottom >= 0 && in.left + in.right <= fw / 2 &&
        in.top + in.bottom <= fh / 2)
        screen = {in.left, in.bottom, fw - in.left - in.right, fh - in.top - in.bottom};
    const bool screenUpright = screenWidth <= screenHeight;
    if (layoutShape == Shape::Screen || (layoutShape == Shape::Upright) == screenUpright ||
        referenceWidth <= 0 || referenceHeight <= 0 || screenWidth <= 0 || screenHeight <= 0) {
        scale = ScaleFor(screen.w, screen.h, screenUpright);
        return screen;
    }
    // The reference the layouts are made for, turned as they are, fitted whole.
    float refW = std::min(referenceWidth, referenceHeight), refH = std::max(referenceWidth, referenceHeight);
    if (layoutShape == Shape::Sideways) std::swap(refW, refH);
    scale = std::min(screen.w / refW, screen.h / refH);
    const float w = refW * scale, h = refH * scale;
    return {screen.x + (screen.w - w) * 0.5f, screen.y + (screen.h - h) * 0.5f, w, h};
}

float Canvas::ScaleFactor(int screenWidth, int screenHeight) const {
    return ScaleFor(static_cast<float>(screenWidth), static_cast<float>(screenHeight),
                    screenWidth <= screenHeight);
}

float Canvas::ScaleFor(float width, float height, bool upright) const {
    float refW = referenceWidth, refH = referenceHeight;
    // Landscape layouts use the same rules with the reference turned on its side.
    if (!upright != (refW > refH)) std::swap(refW, refH);
    if (refW <= 0 || refH <= 0 || width <= 0 || height <= 0) return 1;
    if (expand) return std::min(width / refW, height / refH);
    const float m = std::clamp(match, 0.0f, 1.0f);
    const float lw = std::log2(width / refW);
    const float lh = std::log2(height / refH);
    return std::exp2(lw + (lh - lw) * m);
}

void Canvas::Describe(TypeInfo<Canvas>& t) {
    t.Field("referenceWidth", &Canvas::referenceWidth)
        .Field("referenceHeight", &Canvas::referenceHeight)
        .Field("match", &Canvas::match)
        .Field("expand", &Canvas::expand)
        .Field("sortOrder", &Canvas::sortOrder);
}

}  // namespace Engine
