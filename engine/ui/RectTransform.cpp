#include "engine/ui/RectTransform.h"

#include <memory>

#include "engine/GameObject.h"
#include "engine/TypeRegistry.h"

namespace Engine {

Vector2 RectTransform::OffsetMax() const {
    return anchoredPosition + Vector2{sizeDelta.x * (1 - pivot.x), sizeDelta.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 max = OffsetMax();
    sizeDelta = max - v;
    anchoredPosition = v + Vector2{sizeDelta.x * pivot.x, sizeDelta.y * pivot.y};
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 min = OffsetMin();
    sizeDelta = v - min;
    anchoredPosition = min + Vector2{sizeDelta.x * pivot.x, sizeDelta.y * pivot.y};
}

RectTransform* RectTransform::Of(const GameObject& object) {
    // The registry's description tells the kind of transform without a cast's walk of the
    // class tree; an unregistered run falls back to the cast.
    static const TypeDesc* const type = TypeRegistry::FindFor(typeid(RectTransform));
    Transform* t = object.transform();
    if (type && t->Type() == type) return static_cast<RectTransform*>(t);
    if (type && t->Type()) return nullptr;
    return dynamic_cast<RectTransform*>(t);
}

RectTransform& RectTransform::AddTo(GameObject& object) {
    if (auto* r = dynamic_cast<RectTransform*>(object.transform())) return *r;
    auto owned = std::make_unique<RectTransform>();
    RectTransform* raw = owned.get();
    object.ReplaceTransform(std::move(owned));
    return *raw;
}

void RectTransform::Describe(TypeInfo<RectTransform>& t) {
    t.Base<Transform>()
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace Engine
