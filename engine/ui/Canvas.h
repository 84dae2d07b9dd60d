#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Rect.h"

namespace Engine {

template <class T>
class TypeInfo;

// The root of a UI tree: lays its tree out for a reference screen of 1080 x 1920 (portrait;
// a landscape screen swaps it), scaled to the real screen.
class Canvas : public Behaviour {
public:
    Canvas();
    ~Canvas() override;

    float referenceWidth = 1080;
    float referenceHeight = 1920;
    // 0 scales by the width ratio, 1 by the height ratio, between them geometrically.
    float match = 0.5f;
    // When set, match is ignored: the scale keeps the whole reference on the screen, so a layout
    // made for the reference never runs off a window of another shape (the longer side gains room).
    bool expand = false;
    int sortOrder = 0;  // higher draws later, on top, and takes taps first

    // The way up the tree's layouts are made for. While it differs from the screen's (the moment
    // after a turn, before the turned layouts are taken), the tree is laid out whole on a
    // reference of that shape, fitted into the screen and centred: never squashed onto it.
    enum class Shape { Screen, Upright, Sideways };
    Shape layoutShape = Shape::Screen;

    // Canvas units to pixels on a screen of this size.
    float ScaleFactor(int screenWidth, int screenHeight) const;
    // Where the tree is laid out on a screen of this size (pixels), and its canvas scale.
    Rect LayoutRect(int screenWidth, int screenHeight, float& scale) const;

    static const std::vector<Canvas*>& All() { return _all; }
    static void Describe(TypeInfo<Canvas>& t);

private:
    // Canvas units to pixels for an area of this size on a screen that stands upright or not.
    float ScaleFor(float width, float height, bool upright) const;

    static inline std::vector<Canvas*> _all;
};

}  // namespace Engine
