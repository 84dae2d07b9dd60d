#include "engine/BoxCollider.h"

#include "engine/TypeRegistry.h"

namespace Engine {

void BoxCollider::Describe(TypeInfo<BoxCollider>& t) {
    t.Property("center", &BoxCollider::Center, &BoxCollider::SetCenter)
        .Property("size", &BoxCollider::Size, &BoxCollider::SetSize);
}

}  // namespace Engine
