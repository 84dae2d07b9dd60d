#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/ui/DrawList.h"

namespace Engine {

// The three faces a label is written in. The emoji face carries the pictures, and any character
// the text face lacks.
enum class TextFace : std::uint8_t { Regular, Bold, Emoji };

// What a backend knows of its fonts; the layout asks nothing else of it, so every backend (and
// the headless text-fit checks) breaks, clips and places a label's lines the same way.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // The height of a line of text at `px` and the distance from one line's top to the next;
    // false when there is no text face to write with.
    virtual bool LineMetrics(int px, int& height, int& skip) = 0;
    // Whether `face` has a glyph of its own for `cp`.
    virtual bool HasGlyph(TextFace face, int px, char32_t cp) = 0;
    // How wide `text` is in `face` at `px`; emoji are drawn as high as a line of text.
    virtual int Width(TextFace face, int px, std::string_view text) = 0;
};

// A stretch of a label drawn in one face and one colour, where it goes.
struct GlyphRun {
    std::string_view text;  // into the label's runs (or the ellipsis)
    std::uint32_t run = 0;  // the label's run that gives it its colour
    TextFace face = TextFace::Regular;
    int x = 0, y = 0;  // its line's top left, in pixels from the label's top left
    int width = 0;
};

// A label laid out: its glyph runs, its size, and the caret.
struct LaidText {
    std::vector<GlyphRun> glyphs;
    int width = 0, height = 0;  // 0 when nothing can be written (no text face)
    int lineHeight = 0;
    int caretX = -1, caretY = 0, caretW = 0;  // caretX < 0: no caret
};

// Lays labels out: words wrapped to the box (when the label wraps) and a line break always
// kept; a clipped single line too wide for its box ends in "…" after the last whole character
// that fits; characters the text face lacks, and pictures, go to the emoji face; each line
// aligned in the label. Keeps its working memory, so laying out again allocates nothing once grown.
class TextLayout {
public:
    TextLayout();
    // Lays out the text command `c` in its box at its font size.
    void Lay(const DrawCmd& c, TextMeasurer& measure, LaidText& out);

    // The pixel size a label's font is drawn at.
    static int PixelSize(float fontSize);
    // Where a label of `w` x `h` pixels goes in its box of `boxW` x `boxH` (top left, y down).
    static void Place(TextAlign align, int boxW, int boxH, int w, int h, int& x, int& y);

    static constexpr std::string_view Ellipsis = "\u2026";
    // Bigger labels than this are cut: a player's text of any length must not exhaust memory.
    static constexpr int MaxSide = 4096;

private:
    struct Piece {
        std::uint32_t run, begin, end;  // bytes of the run's text
        std::uint32_t joined;           // offset of `begin` in the label's joined text
        TextFace face;
        bool space, newline;
        int width = 0, x = 0, line = 0;
    };
    std::vector<Piece> _pieces;
    std::vector<int> _lineWidths;
};

}  // namespace Engine
