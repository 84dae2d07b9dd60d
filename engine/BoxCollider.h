#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace Engine {

template <class T>
class TypeInfo;

// A box in the local coordinates of its object's transform: its centre and its size.
class BoxCollider : public Component {
public:
    Vector3 Center() const { return _center; }
    void SetCenter(Vector3 center) { _center = center; }
    Vector3 Size() const { return _size; }
    void SetSize(Vector3 size) { _size = size; }

    static void Describe(TypeInfo<BoxCollider>& t);

private:
    Vector3 _center;
    Vector3 _size{1, 1, 1};
};

}  // namespace Engine
