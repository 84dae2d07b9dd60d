#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/TypeRegistry.h"

namespace Engine {

void Image::Draw(DrawList& out, const Engine::Rect& rect, float scale, float alpha) {
    const Color c = color * _tint;
    if (c.a > 0) {
        const float radius = std::min(cornerRadius * scale, std::min(rect.w, rect.h) * 0.5f);
        DrawCmd& cmd = out.Add(radius > 0 ? DrawKind::RoundedRect : DrawKind::Rect);
        cmd.rect = rect;
        cmd.color = c;
        cmd.alpha = alpha;
        cmd.radius = radius > 0 ? radius : 0;
    }
    if (!icon.empty()) {
        DrawCmd& cmd = out.Add(DrawKind::Icon);
        cmd.rect = rect;
        cmd.color = iconColor * _tint;
        cmd.alpha = alpha;
        cmd.glyph = icon;
        cmd.cacheId = _cacheId;
        // Only a turn in the screen's plane shows; the angle about z of the object's own rotation.
        const Quaternion& q = Owner().GetTransform().localRotation;
        if (q.z != 0) cmd.angle = 2 * std::atan2(q.z, q.w) * (180.0f / 3.14159265358979f);
    }
}

void Image::Describe(TypeInfo<Image>& t) {
    t.Base<Graphic>()
        .Field("cornerRadius", &Image::cornerRadius)
        .Field("icon", &Image::icon)
        .Field("iconColor", &Image::iconColor);
}

}  // namespace Engine
