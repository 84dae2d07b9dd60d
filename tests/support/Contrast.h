#pragma once
#include <string>
#include <vector>

#include "engine/Rect.h"
#include "engine/ui/DrawList.h"

namespace Engine::Testing {

// A label that reads too faintly against what the frame draws under it.
struct LowContrast {
    std::string text;  // the label's text, all its runs joined
    Rect box;          // its box, screen pixels
    float ratio = 0;   // the worst of its runs over the backgrounds under its box
};

// The WCAG contrast ratio (1 to 21) of two opaque colours.
float ContrastRatio(Color a, Color b);

// Every label of `list` whose text, composited as drawn, has less than `minimum` contrast
// against the colour the frame has drawn under it (the fills before it, in order, over the
// night backdrop), sampled across the middle of its box. Empty and invisible labels are skipped.
std::vector<LowContrast> FindLowContrast(const DrawList& list, float minimum = 4.5f);
// The same over commands read back from elsewhere (the program's `draw` answer, say).
std::vector<LowContrast> FindLowContrast(const std::vector<DrawCmd>& cmds, float minimum = 4.5f);

// One line per label, for a test's failure message.
std::string DescribeLowContrast(const std::vector<LowContrast>& found);

}  // namespace Engine::Testing
