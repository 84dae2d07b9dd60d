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

Rect RectTransform::Layout(const Rect& parent, float scale) {
    const float ax0 = parent.x + anchorMin.x * parent.w, ax1 = parent.x + anchorMax.x * parent.w;
    const float ay0 = parent.y + anchorMin.y * parent.h, ay1 = parent.y + anchorMax.y * parent.h;
    float w = (ax1 - ax0) + sizeDelta.x * scale;
    float h = (ay1 - ay0) + sizeDelta.y * scale;
    const float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x * scale;
    const float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y * scale;
    // A pulsing button scales about its pivot; its children scale with it.
    w *= localScale.x;
    h *= localScale.y;
    const Rect placed{px - w * pivot.x, py - h * pivot.y, w, h};
    _rect = placed;
    _pixelScale = scale * localScale.x;
    _laidOut = true;
    return placed;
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
