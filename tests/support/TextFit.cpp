#include "tests/support/TextFit.h"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include <SDL2/SDL_ttf.h>

#include "backends/sdl/Fonts.h"
#include "engine/ui/TextLayout.h"

namespace Engine::Testing {

namespace {
// The real fonts, opened once for a whole test binary; nothing is drawn.
Sdl::Fonts& DesktopFonts() {
    static const bool ttf = TTF_Init() == 0;
    if (!ttf)
        throw std::runtime_error(std::string("SDL_ttf does not start to measure texts: ") + TTF_GetError());
    static Sdl::Fonts fonts;
    return fonts;
}
}  // namespace

LaidText LayInDesktopFonts(const DrawCmd& label) {
    static TextLayout layout;
    LaidText laid;
    layout.Lay(label, DesktopFonts(), laid);
    return laid;
}

std::vector<TextOverflow> FindTextOverflows(const DrawList& list, int screenWidth, int screenHeight,
                                            int tolerance) {
    Sdl::Fonts& fonts = DesktopFonts();
    if (screenWidth <= 0 || screenHeight <= 0) throw std::runtime_error("no screen to measure texts on");
    static TextLayout layout;
    static LaidText laid;
    std::vector<TextOverflow> found;
    for (const DrawCmd& c : list.Commands()) {
        if (c.kind != DrawKind::Text || c.runCount == 0) continue;
        layout.Lay(c, fonts, laid);
        const int w = laid.width, h = laid.height;
        if (w <= 0) continue;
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
