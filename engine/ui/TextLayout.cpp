#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Utf8.h"

namespace Engine {

namespace {

// Marks that belong to the character before them: variation selectors, the zero-width joiner,
// skin tones, keycaps and flag tags.
bool Joins(char32_t c) {
    return c == 0x200D || c == 0xFE0E || c == 0xFE0F || c == 0x20E3 || (c >= 0x1F3FB && c <= 0x1F3FF) ||
           (c >= 0xE0020 && c <= 0xE007F);
}

// Characters that are pictures: the pictographic planes always, and any character asked for as
// an emoji by a following U+FE0F. They come from the emoji face even where the text face has a
// monochrome glyph of its own for the same code point.
bool WantsEmoji(std::string_view s, std::size_t next, char32_t c) {
    if (c >= 0x1F000 && c <= 0x1FAFF) return true;
    std::size_t len = 0;
    return next < s.size() && Utf8::Decode(s, next, len) == 0xFE0F;
}

bool Right(TextAlign a) {
    return a == TextAlign::UpperRight || a == TextAlign::MiddleRight || a == TextAlign::LowerRight;
}
bool Centre(TextAlign a) {
    return a == TextAlign::UpperCenter || a == TextAlign::MiddleCenter || a == TextAlign::LowerCenter;
}

}  // namespace

TextLayout::TextLayout() {
    _pieces.reserve(64);
    _lineWidths.reserve(8);
}

int TextLayout::PixelSize(float fontSize) {
    return std::clamp(static_cast<int>(std::lround(fontSize)), 1, 1000);
}

void TextLayout::Place(TextAlign align, int boxW, int boxH, int w, int h, int& x, int& y) {
    x = Right(align) ? boxW - w : Centre(align) ? (boxW - w) / 2 : 0;
    switch (align) {
        case TextAlign::MiddleLeft:
        case TextAlign::MiddleCenter:
        case TextAlign::MiddleRight:
            y = (boxH - h) / 2;
            break;
        case TextAlign::LowerLeft:
        case TextAlign::LowerCenter:
        case TextAlign::LowerRight:
            y = boxH - h;
            break;
        default:
            y = 0;
            break;
    }
}

void TextLayout::Lay(const DrawCmd& c, TextMeasurer& m, LaidText& out) {
    out.glyphs.clear();
    out.width = out.height = out.lineHeight = 0;
    out.caretX = -1, out.caretY = 0, out.caretW = 0;
    const int px = PixelSize(c.fontSize);
    const int boxW = static_cast<int>(std::lround(c.rect.w));
    int lineHeight = 0, lineSkip = 0;
    if (!c.runs || c.runCount == 0 || !m.LineMetrics(px, lineHeight, lineSkip)) return;

    // 1. Pieces: stretches of one run in one face, split at spaces and line breaks.
    _pieces.clear();
    std::uint32_t joined = 0;
    for (std::uint32_t r = 0; r < c.runCount; ++r) {
        const TextRun& run = c.runs[r];
        const TextFace main = run.bold ? TextFace::Bold : TextFace::Regular;
        for (std::size_t i = 0, len = 0; i < run.text.size(); i += len) {
            const char32_t cp = Utf8::Decode(run.text, i, len);
            const bool nl = cp == '\n', sp = cp == ' ' || cp == '\t';
            TextFace face = main;
            Piece* last = _pieces.empty() ? nullptr : &_pieces.back();
            const bool sameRun = last && last->run == r && last->end == i;
            if (!nl && !sp) {
                if (Joins(cp) && sameRun && !last->space && !last->newline)
                    face = last->face;
                else if (cp >= 0x20 && (WantsEmoji(run.text, i + len, cp) || !m.HasGlyph(main, px, cp)) &&
                         m.HasGlyph(TextFace::Emoji, px, cp))
                    face = TextFace::Emoji;
            }
            if (sameRun && !nl && !last->newline && last->space == sp && last->face == face) {
                last->end = static_cast<std::uint32_t>(i + len);
                continue;
            }
            _pieces.push_back({r, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i + len),
                               joined + static_cast<std::uint32_t>(i), face, sp, nl});
        }
        joined += static_cast<std::uint32_t>(run.text.size());
    }

    // 2. Widths.
    auto measure = [&](const Piece& p, std::size_t end) {
        if (p.newline) return 0;
        return m.Width(p.face, px, c.runs[p.run].text.substr(p.begin, end - p.begin));
    };
    for (Piece& p : _pieces) p.width = measure(p, p.end);

    // 3. Lines: words go on while they fit the box (when the label wraps); a line break always
    // starts a new line; spaces at a wrap are dropped.
    _lineWidths.assign(1, 0);
    int x = 0, pending = 0, line = 0;
    bool hasWord = false;
    for (std::size_t i = 0; i < _pieces.size(); ++i) {
        Piece& p = _pieces[i];
        if (p.newline || p.space) {
            p.x = x + pending, p.line = line;
            if (p.newline) {
                _lineWidths.push_back(0);
                ++line, x = 0, pending = 0, hasWord = false;
            } else {
                pending += p.width;
            }
            continue;
        }
        std::size_t j = i;
        int wordW = 0;
        for (; j < _pieces.size() && !_pieces[j].space && !_pieces[j].newline; ++j) wordW += _pieces[j].width;
        if (c.wrap && hasWord && x + pending + wordW > boxW) {
            _lineWidths.push_back(0);
            ++line, x = 0, pending = 0;
        }
        x += pending;
        pending = 0;
        for (std::size_t k = i; k < j; ++k) {
            _pieces[k].x = x, _pieces[k].line = line;
            x += _pieces[k].width;
        }
        _lineWidths[static_cast<std::size_t>(line)] = x;
        hasWord = true;
        i = j - 1;
    }

    // 3b. A clipped single line too wide for its box (a name in its label) ends with "…" after the
    // last whole character that fits instead of being cut through a letter. Labels being edited
    // (with a caret) show all they hold.
    int ellipsisX = -1;
    std::uint32_t ellipsisRun = 0;
    TextFace ellipsisFace = TextFace::Regular;
    if (c.clip && !c.wrap && c.caret < 0 && _lineWidths.size() == 1 && boxW > 0 && _lineWidths[0] > boxW) {
        const int ew = m.Width(TextFace::Regular, px, Ellipsis);
        const int limit = boxW - ew;
        bool cut = false;
        int inkEnd = 0;  // where the last whole word kept ends: no space before the "…"
        for (Piece& p : _pieces) {
            if (cut) {
                p.width = 0;  // past the cut: not drawn
                continue;
            }
            if (p.x + p.width <= limit) {
                if (!p.space) inkEnd = p.x + p.width;
                continue;
            }
            cut = true;
            const std::uint32_t begin = p.begin;
            std::uint32_t end = begin;
            if (!p.space && p.face != TextFace::Emoji) {  // a picture is never split
                const std::string_view text = c.runs[p.run].text;
                for (std::size_t i = begin, len = 0; i < p.end; i += len) {
                    Utf8::Decode(text, i, len);
                    if (p.x + measure(p, i + len) > limit) break;
                    end = static_cast<std::uint32_t>(i + len);
                }
            }
            p.end = end;
            p.width = end > begin ? measure(p, end) : 0;
            ellipsisX = std::max(0, end > begin ? p.x + p.width : inkEnd);
            ellipsisRun = p.run;
            ellipsisFace = p.face == TextFace::Bold ? TextFace::Bold : TextFace::Regular;
        }
        if (ellipsisX >= 0) _lineWidths[0] = ellipsisX + ew;
    }

    // 4. The caret: where its byte offset falls, after everything when it is at the end.
    int caretX = -1, caretLine = 0;
    const int caretW = std::max(2, px / 14);
    if (c.caret >= 0) {
        caretX = x + pending, caretLine = line;
        const auto at = static_cast<std::uint32_t>(c.caret);
        for (const Piece& p : _pieces) {
            if (at >= p.joined && at < p.joined + (p.end - p.begin)) {
                caretX = p.x + measure(p, p.begin + (at - p.joined));
                caretLine = p.line;
                break;
            }
        }
    }

    int w = 0;
    for (int lw : _lineWidths) w = std::max(w, lw);
    if (caretX >= 0) w = std::max(w, caretX + caretW);
    const int lines = static_cast<int>(_lineWidths.size());

    // 4b. A field being edited whose line outgrows its box scrolls: the label is the box's width
    // and shows the stretch that ends at the caret, so what is being typed stays in view.
    int scroll = -1;
    if (c.clip && !c.wrap && caretX >= 0 && lines == 1 && boxW > 0 && w > boxW) {
        scroll = std::clamp(caretX + caretW - boxW, 0, w - boxW);
        w = boxW;
    }

    out.width = std::clamp(w, 1, MaxSide);
    out.height = std::clamp((lines - 1) * lineSkip + lineHeight, 1, MaxSide);
    out.lineHeight = lineHeight;
    auto lineStart = [&](int l) {
        if (scroll >= 0) return -scroll;
        const int lw = _lineWidths[static_cast<std::size_t>(l)];
        return Right(c.align) ? out.width - lw : Centre(c.align) ? (out.width - lw) / 2 : 0;
    };

    // 5. What is drawn: the pieces with ink, then the "…", then the caret.
    for (const Piece& p : _pieces) {
        if (p.space || p.newline || p.width <= 0) continue;
        const int gx = lineStart(p.line) + p.x, gy = p.line * lineSkip;
        if (gx >= out.width || gx + p.width <= 0 || gy >= out.height) continue;
        out.glyphs.push_back(
            {c.runs[p.run].text.substr(p.begin, p.end - p.begin), p.run, p.face, gx, gy, p.width});
    }
    if (ellipsisX >= 0)
        out.glyphs.push_back({Ellipsis, ellipsisRun, ellipsisFace, lineStart(0) + ellipsisX, 0,
                              m.Width(ellipsisFace, px, Ellipsis)});
    if (caretX >= 0 && c.caretShown) {
        out.caretX = lineStart(caretLine) + caretX;
        out.caretY = caretLine * lineSkip;
        out.caretW = caretW;
    }
}

}  // namespace Engine
