#pragma once
#include <string>
#include <vector>

#include "engine/Rect.h"
#include "engine/ui/DrawList.h"

namespace Engine::Testing {

// A label whose text does not fit its box as the desktop renderer lays it out.
struct TextOverflow {
    std::string text;  // the label's text, all its runs joined
    Rect box;          // its box, screen pixels
    int width = 0;     // what the text takes: its widest line
    int height = 0;    // and all its lines
    bool wrap = false;
};

// Draws `list` on a frame of `screenWidth` x `screenHeight` pixels with the desktop renderer and
// its real fonts, and returns every label whose text is wider than its box, or (a label that wraps)
// taller than its box once wrapped. `tolerance` pixels of slack are allowed on either side.
// Throws when the frame cannot be drawn (no SDL, no fonts).
std::vector<TextOverflow> FindTextOverflows(const DrawList& list, int screenWidth = 1080,
                                            int screenHeight = 1920, int tolerance = 2);

// One line per overflow, for a test's failure message.
std::string DescribeOverflows(const std::vector<TextOverflow>& overflows);

}  // namespace Engine::Testing
