#pragma once
#include <string>
#include <vector>

#include "engine/Rect.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/TextLayout.h"

namespace Engine::Testing {

// A label whose text does not fit its box as the game lays it out in the desktop's fonts.
struct TextOverflow {
    std::string text;  // the label's text, all its runs joined
    Rect box;          // its box, screen pixels
    int width = 0;     // what the text takes: its widest line
    int height = 0;    // and all its lines
    bool wrap = false;
};

// Lays out every label of `list` (a frame of `screenWidth` x `screenHeight` pixels) in the
// desktop's real fonts, without drawing, and returns every label whose text is wider than its
// box, or (a label that wraps) taller than its box once wrapped. `tolerance` pixels of slack are
// allowed on either side. Throws when the fonts cannot be read (no SDL_ttf).
std::vector<TextOverflow> FindTextOverflows(const DrawList& list, int screenWidth = 1080,
                                            int screenHeight = 1920, int tolerance = 2);

// One label laid out as the desktop lays it out, in its real fonts; throws as above.
LaidText LayInDesktopFonts(const DrawCmd& label);

// One line per overflow, for a test's failure message.
std::string DescribeOverflows(const std::vector<TextOverflow>& overflows);

}  // namespace Engine::Testing
