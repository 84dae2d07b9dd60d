#include "engine/ui/StyledText.h"

#include "engine/TypeRegistry.h"

namespace Engine {
namespace {
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseColor(std::string_view s, Color& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        const int hi = Hex(s[1 + i * 2]), lo = Hex(s[2 + i * 2]);
        if (hi < 0 || lo < 0) return false;
        c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}
}  // namespace

void StyledText::SetText(std::string_view markup) {
    if (!_literal && markup == _text) return;
    _literal = false;
    _text.assign(markup);
    Touch();
}

void StyledText::SetLiteralText(std::string_view text) {
    if (_literal && text == _text) return;
    _literal = true;
    _text.assign(text);
    Touch();
}

std::string_view StyledText::DisplayText() {
    EnsureBuilt();
    return _literal ? std::string_view(_text) : std::string_view(_display);
}

std::string StyledText::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

void StyledText::Rebuild() {
    _runs.clear();
    if (_literal) {
        _runs.push_back({_text, color, true, _bold});
        return;
    }
    // First the shown characters with the style of each, then runs over the finished string
    // (views into a string that is still growing would dangle).
    struct Span {
        std::size_t begin, end;
        Color color;
        bool useBase, bold;
    };
    std::vector<Span> spans;
    _display.clear();
    constexpr int kDepth = 8;
    Color colors[kDepth];
    int colorDepth = 0;
    int boldDepth = 0;
    auto style = [&](std::size_t from) {
        const bool useBase = colorDepth == 0;
        const Color c = useBase ? color : colors[colorDepth - 1];
        const bool b = _bold || boldDepth > 0;
        if (!spans.empty() && spans.back().end == from && spans.back().useBase == useBase &&
            spans.back().color == c && spans.back().bold == b)
            return;
        spans.push_back({from, from, c, useBase, b});
    };
    const std::string_view s = _text;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '<') {
            const std::size_t close = s.find('>', i);
            if (close != std::string_view::npos) {
                const std::string_view tag = s.substr(i + 1, close - i - 1);
                Color c;
                bool known = true;
                if (tag == "b")
                    ++boldDepth;
                else if (tag == "/b")
                    boldDepth = boldDepth > 0 ? boldDepth - 1 : 0;
                else if (tag.starts_with("color=") && ParseColor(tag.substr(6), c)) {
                    if (colorDepth < kDepth) colors[colorDepth++] = c;
                } else if (tag == "/color")
                    colorDepth = colorDepth > 0 ? colorDepth - 1 : 0;
                else
                    known = false;
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        std::string_view piece = s.substr(i, 1);
        std::size_t used = 1;
        if (s[i] == '&') {
            if (s.substr(i, 4) == "&lt;")
                piece = "<", used = 4;
            else if (s.substr(i, 4) == "&gt;")
                piece = ">", used = 4;
            else if (s.substr(i, 5) == "&amp;")
                piece = "&", used = 5;
        }
        style(_display.size());
        _display.append(piece);
        spans.back().end = _display.size();
        i += used;
    }
    for (const Span& sp : spans)
        _runs.push_back(
            {std::string_view(_display).substr(sp.begin, sp.end - sp.begin), sp.color, sp.useBase, sp.bold});
}

void StyledText::Describe(TypeInfo<StyledText>& t) { t.Base<Text>(); }

}  // namespace Engine
