#pragma once
#include <vector>

#include "engine/Component.h"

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

    // Canvas units to pixels on a screen of this size.
    float ScaleFactor(int screenWidth, int screenHeight) const;

    static const std::vector<Canvas*>& All() { return _all; }
    static void Describe(TypeInfo<Canvas>& t);

private:
    static inline std::vector<Canvas*> _all;
};

}  // namespace Engine
