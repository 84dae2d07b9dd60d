#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace Engine {

// A filled rect in its colour, with rounded corners and an optional icon glyph on top.
class Image : public Graphic {
public:
    float cornerRadius = 0;  // canvas units
    std::string icon;        // one glyph (an emoji), drawn to fit the rect; empty: none
    Color iconColor{1, 1, 1, 1};

    void Draw(DrawList& out, const Engine::Rect& rect, float scale, float alpha) override;
    static void Describe(TypeInfo<Image>& t);
};

}  // namespace Engine
