#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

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
    const Rect screen{0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
    const bool screenUpright = screenWidth <= screenHeight;
    if (layoutShape == Shape::Screen || (layoutShape == Shape::Upright) == screenUpright ||
        referenceWidth <= 0 || referenceHeight <= 0 || screenWidth <= 0 || screenHeight <= 0) {
        scale = ScaleFactor(screenWidth, screenHeight);
        return screen;
    }
    // The reference the layouts are made for, turned as they are, fitted whole.
    float refW = std::min(referenceWidth, referenceHeight), refH = std::max(referenceWidth, referenceHeight);
    if (layoutShape == Shape::Sideways) std::swap(refW, refH);
    scale = std::min(screen.w / refW, screen.h / refH);
    const float w = refW * scale, h = refH * scale;
    return {(screen.w - w) * 0.5f, (screen.h - h) * 0.5f, w, h};
}

float Canvas::ScaleFactor(int screenWidth, int screenHeight) const {
    float refW = referenceWidth, refH = referenceHeight;
    // Landscape layouts use the same rules with the reference turned on its side.
    if ((screenWidth > screenHeight) != (refW > refH)) std::swap(refW, refH);
    if (refW <= 0 || refH <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1;
    if (expand)
        return std::min(static_cast<float>(screenWidth) / refW, static_cast<float>(screenHeight) / refH);
    const float m = std::clamp(match, 0.0f, 1.0f);
    const float lw = std::log2(static_cast<float>(screenWidth) / refW);
    const float lh = std::log2(static_cast<float>(screenHeight) / refH);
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
