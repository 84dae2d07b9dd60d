#include "backends/sdl/FrameMemo.h"

namespace Engine::Sdl {

FrameMemo::Entry FrameMemo::Of(const DrawCmd& c) {
    std::uint64_t glyph = 0;
    if (c.kind == DrawKind::Icon) {
        glyph = 1469598103934665603ull;  // FNV-1a of the glyph's bytes
        for (unsigned char b : c.glyph) glyph = (glyph ^ b) * 1099511628211ull;
        glyph ^= c.glyph.size();
    }
    const bool text = c.kind == DrawKind::Text;
    return {c.kind,
            text && c.wrap,
            text && c.clip,
            text ? c.align : TextAlign::MiddleCenter,
            c.rect,
            c.color,
            c.alpha,
            c.kind == DrawKind::RoundedRect ? c.radius : 0.0f,
            text ? c.fontSize : 0.0f,
            text ? c.caret : -1,
            text ? c.runCount : 0u,
            text ? c.cacheId : 0u,
            text ? c.version : 0u,
            glyph};
}

bool FrameMemo::Same(const DrawList& list, int width, int height) const {
    if (!_valid || width != _width || height != _height) return false;
    const auto& cmds = list.Commands();
    if (cmds.size() != _shown.size()) return false;
    for (std::size_t i = 0; i < cmds.size(); ++i)
        if (!(Of(cmds[i]) == _shown[i])) return false;
    return true;
}

void FrameMemo::Remember(const DrawList& list, int width, int height) {
    _shown.clear();
    for (const DrawCmd& c : list.Commands()) _shown.push_back(Of(c));
    _width = width;
    _height = height;
    _valid = true;
}

}  // namespace Engine::Sdl
