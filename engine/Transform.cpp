/*
 * Converts points and rotations between a node's own space and the world by recursion up the
 * parents, ending at a node that has none.
 */
#include "engine/Transform.h"

namespace Engine {

Vector3 Transform::TransformPoint(Vector3 local) const {
    const Vector3 inParent = localRotation * Scale(localScale, local) + localPosition;
    const Transform* p = Parent();
    return p ? p->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Transform* p = Parent();
    const Vector3 inParent = p ? p->InverseTransformPoint(world) : world;
    // Undoes TransformPoint in reverse order: position, then rotation, then scale.
    const Vector3 v = Inverse(localRotation) * (inParent - localPosition);
    auto undo = [](float c, float s) { return s == 0 ? 0.0f : c / s; };
    return {undo(v.x, localScale.x), undo(v.y, localScale.y), undo(v.z, localScale.z)};
}

Vector3 Transform::Position() const {
    const Transform* p = Parent();
    return p ? p->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 position) {
    const Transform* p = Parent();
    localPosition = p ? p->InverseTransformPoint(position) : position;
}

Quaternion Transform::Rotation() const {
    const Transform* p = Parent();
    return p ? p->Rotation() * localRotation : localRotation;
}

void Transform::SetRotation(Quaternion rotation) {
    const Transform* p = Parent();
    // The world rotation is parent times local, so the parent's inverse must stand on the left;
    // quaternion products depend on their order.
    localRotation = p ? Inverse(p->Rotation()) * rotation : rotation;
}

}  // namespace Engine
