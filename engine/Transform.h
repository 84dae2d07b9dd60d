#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Quaternion.h"

namespace Engine {

// Where an object sits relative to its parent. Every game object has exactly one, first among
// its components; the parent and children live on the game object itself.
class Transform : public Component {
public:
    Vector3 localPosition;
    Vector3 localScale{1, 1, 1};
    Quaternion localRotation;

    // Placement in the world: through every ancestor's position, rotation and scale.
    Vector3 Position() const;
    void SetPosition(Vector3 position);
    Quaternion Rotation() const;
    void SetRotation(Quaternion rotation);
    // A point from this node's own coordinates into the world's, and back. A zero scale on an
    // axis flattens it: coming back, that axis reads 0.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    Transform* Parent() const;
    int ChildCount() const;
    Transform& GetChild(int index) const;
    // Keeps the object's place among its new siblings at the end.
    void SetParent(Transform* parent);
};

}  // namespace Engine
