#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace Engine {

// Where an object sits relative to its parent. Every game object has exactly one, first among
// its components; the parent and children live on the game object itself.
class Transform : public Component {
public:
    Vector3 localPosition;
    Vector3 localScale{1, 1, 1};

    Transform* Parent() const;
    int ChildCount() const;
    Transform& GetChild(int index) const;
    // Keeps the object's place among its new siblings at the end.
    void SetParent(Transform* parent);
};

}  // namespace Engine
