#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace Engine {

template <class T>
class TypeInfo;
class RectTransform;

// Stacks its active children from the top, each at its own height, for long lists. Heights come
// from the children's rects, never from their texts.
class VerticalLayoutGroup : public Behaviour {
public:
    VerticalLayoutGroup();
    ~VerticalLayoutGroup() override;

    Vector4 padding;  // left, right, top, bottom, in canvas units
    float spacing = 0;
    bool childForceExpandWidth = true;  // children span the width inside the padding
    bool fitHeight = false;             // the group grows to hold its children (a scroll list)

    // Before the group's own layout: its height from its children, when it fits them.
    void FitHeight(RectTransform& self) const;
    // After it: where each child goes.
    void Arrange(RectTransform& self) const;

    static void Describe(TypeInfo<VerticalLayoutGroup>& t);
};

}  // namespace Engine
