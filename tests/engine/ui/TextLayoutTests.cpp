// The one text layout every backend draws: lines, the "…", alignment, emoji runs and the caret,
// with a measure of fixed-width letters so each case can be worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/TextLayout.h"

namespace {

using Engine::DrawCmd;
using Engine::DrawKind;
using Engine::LaidText;
using Engine::TextAlign;
using Engine::TextFace;
using Engine::TextRun;

// Every character 10 px wide, a line 20 px high and 24 px apart; the text face lacks "☃" and the
// emoji face has it and the pictures.
struct FixedMeasure : Engine::TextMeasurer {
    bool LineMetrics(int, int& h, int& skip) override {
        h = 20, skip = 24;
        return true;
    }
    bool HasGlyph(TextFace face, int, char32_t cp) override {
        return face == TextFace::Emoji ? cp >= 0x2600 : cp != U'☃';
    }
    int Width(TextFace, int, std::string_view text) override {
        int n = 0;
        for (unsigned char c : text) n += (c & 0xC0) != 0x80;
        return 10 * n;
    }
};

struct Case {
    const char* what;
    std::vector<TextRun> runs;
    float boxW;
    bool wrap, clip;
    TextAlign align;
    int caret;
    // The glyph runs as "text@x,y" and the label's size.
    std::vector<std::string> glyphs;
    int width, height;
};

std::string Describe(const LaidText& t) {
    std::string s;
    for (const auto& g : t.glyphs)
        s += std::string(g.text) + "@" + std::to_string(g.x) + "," + std::to_string(g.y) +
             (g.face == TextFace::Emoji ? "e" : "") + " ";
    return s + std::to_string(t.width) + "x" + std::to_string(t.height);
}

TEST(TextLayout, BreaksClipsAlignsAndPicksFaces) {
    const Case cases[] = {
        {"a line that fits",
         {{"ab cd"}},
         100,
         true,
         false,
         TextAlign::UpperLeft,
         -1,
         {"ab@0,0", "cd@30,0"},
         50,
         20},
        {"words wrap at the box; the space at the wrap is dropped",
         {{"ab cd ef"}},
         55,
         true,
         false,
         TextAlign::UpperLeft,
         -1,
         {"ab@0,0", "cd@30,0", "ef@0,24"},
         50,
         44},
        {"a line break always breaks",
         {{"ab\ncd"}},
         100,
         false,
         false,
         TextAlign::UpperLeft,
         -1,
         {"ab@0,0", "cd@0,24"},
         20,
         44},
        {"each line centred in the label",
         {{"abcd\nab"}},
         100,
         false,
         false,
         TextAlign::MiddleCenter,
         -1,
         {"abcd@0,0", "ab@10,24"},
         40,
         44},
        {"right aligned",
         {{"abcd\nab"}},
         100,
         false,
         false,
         TextAlign::LowerRight,
         -1,
         {"abcd@0,0", "ab@20,24"},
         40,
         44},
        {"a clipped line too long ends in … after the last whole letter",
         {{"abcdefgh"}},
         55,
         false,
         true,
         TextAlign::MiddleLeft,
         -1,
         {"abcd@0,0", "\u2026@40,0"},
         50,
         20},
        {"… after the last whole word, without the space",
         {{"ab cdefgh"}},
         45,
         false,
         true,
         TextAlign::MiddleLeft,
         -1,
         {"ab@0,0", "\u2026@20,0"},
         30,
         20},
        {"an unclipped line runs on",
         {{"abcdefgh"}},
         55,
         false,
         false,
         TextAlign::MiddleLeft,
         -1,
         {"abcdefgh@0,0"},
         80,
         20},
        {"an unclipped label being edited shows all it holds, the caret at the end",
         {{"abcdefgh"}},
         55,
         false,
         false,
         TextAlign::MiddleLeft,
         8,
         {"abcdefgh@0,0"},
         82,
         20},
        {"a clipped field being edited scrolls: its end and the caret at the box's right edge",
         {{"abcdefgh"}},
         55,
         false,
         true,
         TextAlign::MiddleCenter,
         8,
         {"abcdefgh@-27,0"},
         55,
         20},
        {"pictures scroll alike, those wholly out of the box not drawn",
         {{"ab😱😱😱😱😱😱"}},
         55,
         false,
         true,
         TextAlign::MiddleLeft,
         26,
         {"😱😱😱😱😱😱@-7,0e"},
         55,
         20},
        {"a caret early in the line keeps the start in view",
         {{"abcdefgh"}},
         55,
         false,
         true,
         TextAlign::MiddleLeft,
         2,
         {"abcdefgh@0,0"},
         55,
         20},
        {"pictures and what the text face lacks go to the emoji face",
         {{"a😱b☃"}},
         100,
         false,
         false,
         TextAlign::UpperLeft,
         -1,
         {"a@0,0", "😱@10,0e", "b@20,0", "☃@30,0e"},
         40,
         20},
        {"styled spans keep their own runs",
         {{"ab "}, {"cd", {}, false, true}},
         100,
         true,
         false,
         TextAlign::UpperLeft,
         -1,
         {"ab@0,0", "cd@30,0"},
         50,
         20},
    };
    Engine::TextLayout layout;
    FixedMeasure measure;
    for (const Case& c : cases) {
        DrawCmd cmd;
        cmd.kind = DrawKind::Text;
        cmd.rect = {0, 0, c.boxW, 100};
        cmd.runs = c.runs.data();
        cmd.runCount = static_cast<std::uint32_t>(c.runs.size());
        cmd.fontSize = 20;
        cmd.wrap = c.wrap;
        cmd.clip = c.clip;
        cmd.align = c.align;
        cmd.caret = c.caret;
        LaidText out;
        layout.Lay(cmd, measure, out);
        std::string want;
        for (const auto& g : c.glyphs) want += g + " ";
        want += std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_EQ(Describe(out), want) << c.what;
    }
}

TEST(TextLayout, TheCaretStandsAtItsByteOffset) {
    const std::vector<TextRun> runs = {{"añb"}};
    DrawCmd cmd;
    cmd.kind = DrawKind::Text;
    cmd.rect = {0, 0, 100, 40};
    cmd.runs = runs.data();
    cmd.runCount = 1;
    cmd.caret = 3;  // after "añ": two letters, three bytes
    Engine::TextLayout layout;
    FixedMeasure measure;
    LaidText out;
    layout.Lay(cmd, measure, out);
    EXPECT_EQ(out.caretX, 20);
    EXPECT_EQ(out.caretY, 0);
}

// The caret's blink: the off half draws no caret and keeps the text where the on half has it.
TEST(TextLayout, AFieldKeepsItsScrollWhileTheCaretBlinks) {
    const std::vector<TextRun> runs = {{"abcdefgh"}};
    DrawCmd cmd;
    cmd.kind = DrawKind::Text;
    cmd.rect = {0, 0, 55, 40};
    cmd.runs = runs.data();
    cmd.runCount = 1;
    cmd.wrap = false;
    cmd.clip = true;
    cmd.caret = 8;
    Engine::TextLayout layout;
    FixedMeasure measure;
    LaidText on, off;
    layout.Lay(cmd, measure, on);
    cmd.caretShown = false;
    layout.Lay(cmd, measure, off);
    EXPECT_EQ(on.caretX, 53);
    EXPECT_EQ(off.caretX, -1);
    EXPECT_EQ(Describe(off), Describe(on));
}

TEST(TextLayout, PlacesALabelInItsBox) {
    int x = 0, y = 0;
    Engine::TextLayout::Place(TextAlign::MiddleCenter, 100, 50, 40, 20, x, y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 15);
    Engine::TextLayout::Place(TextAlign::LowerRight, 100, 50, 40, 20, x, y);
    EXPECT_EQ(x, 60);
    EXPECT_EQ(y, 30);
}

}  // namespace
