#include "tests/support/Contrast.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace Engine::Testing {
namespace {

constexpr Color kNight{0x12 / 255.0f, 0x0E / 255.0f, 0x1C / 255.0f, 1};

float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float Luminance(Color c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }

Color Over(Color top, float alpha, Color under) {
    const float a = std::clamp(top.a * alpha, 0.0f, 1.0f);
    return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a), top.b * a + under.b * (1 - a), 1};
}

bool Inside(const Rect& r, float x, float y) {
    return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h;
}

// The colour the frame has under a point once its first `count` commands are drawn.
Color Under(const std::vector<DrawCmd>& cmds, std::size_t count, float x, float y) {
    Color c = kNight;
    for (std::size_t i = 0; i < count; ++i) {
        const DrawCmd& d = cmds[i];
        if ((d.kind == DrawKind::Rect || d.kind == DrawKind::RoundedRect) && Inside(d.rect, x, y))
            c = Over(d.color, d.alpha, c);
    }
    return c;
}

}  // namespace

float ContrastRatio(Color a, Color b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

std::vector<LowContrast> FindLowContrast(const DrawList& list, float minimum) {
    return FindLowContrast(list.Commands(), minimum);
}

std::vector<LowContrast> FindLowContrast(const std::vector<DrawCmd>& cmds, float minimum) {
    std::vector<LowContrast> found;
    for (std::size_t i = 0; i < cmds.size(); ++i) {
        const DrawCmd& d = cmds[i];
        if (d.kind != DrawKind::Text || d.alpha <= 0.01f || d.rect.w <= 0 || d.rect.h <= 0) continue;
        std::string text;
        for (std::uint32_t r = 0; r < d.runCount; ++r) text += d.runs[r].text;
        if (text.find_first_not_of(" \n\t") == std::string::npos) continue;
        // Across the middle of the box, where a line of text stands.
        float worst = 21;
        const float y = d.rect.y + d.rect.h / 2;
        for (float fx : {0.2f, 0.5f, 0.8f}) {
            const Color bg = Under(cmds, i, d.rect.x + d.rect.w * fx, y);
            for (std::uint32_t r = 0; r < d.runCount; ++r) {
                const Color ink = d.runs[r].useBase ? d.color : d.runs[r].color;
                if (ink.a * d.alpha <= 0.01f) continue;
                worst = std::min(worst, ContrastRatio(Over(ink, d.alpha, bg), bg));
            }
        }
        if (worst < minimum) found.push_back({text, d.rect, worst});
    }
    return found;
}

std::string DescribeLowContrast(const std::vector<LowContrast>& found) {
    std::string out;
    for (const LowContrast& f : found)
        out += fmt::format("  \"{}\" at [{:.0f}, {:.0f}, {:.0f}, {:.0f}]: {:.2f} : 1\n", f.text, f.box.x,
                           f.box.y, f.box.w, f.box.h, f.ratio);
    return out;
}

}  // namespace Engine::Testing
