#include "tests/support/TextFit.h"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "backends/sdl/SoftwareFrame.h"

namespace Engine::Testing {

std::vector<TextOverflow> FindTextOverflows(const DrawList& list, int screenWidth, int screenHeight,
                                            int tolerance) {
    static Sdl::SoftwareFrame frame;  // fonts and caches opened once for a whole test binary
    std::string error;
    if (!frame.Render(list, screenWidth, screenHeight, error))
        throw std::runtime_error("cannot draw the frame to measure its texts: " + error);
    std::vector<TextOverflow> found;
    for (const DrawCmd& c : list.Commands()) {
        if (c.kind != DrawKind::Text || c.runCount == 0) continue;
        int w = 0, h = 0;
        if (!frame.Renderer()->LabelExtent(c.cacheId, w, h)) continue;
        TextOverflow o;
        for (std::uint32_t r = 0; r < c.runCount; ++r) o.text.append(c.runs[r].text);
        if (o.text.empty()) continue;
        const bool tooWide = w > std::lround(c.rect.w) + tolerance;
        const bool tooTall = c.wrap && h > std::lround(c.rect.h) + tolerance;
        if (!tooWide && !tooTall) continue;
        o.box = c.rect;
        o.width = w;
        o.height = h;
        o.wrap = c.wrap;
        found.push_back(std::move(o));
    }
    return found;
}

std::string DescribeOverflows(const std::vector<TextOverflow>& overflows) {
    std::string out;
    for (const TextOverflow& o : overflows)
        out += fmt::format("\"{}\" takes {} x {} px in a box of {} x {} at ({}, {}){}\n", o.text, o.width,
                           o.height, std::lround(o.box.w), std::lround(o.box.h), std::lround(o.box.x),
                           std::lround(o.box.y), o.wrap ? ", wrapped" : "");
    return out;
}

}  // namespace Engine::Testing
