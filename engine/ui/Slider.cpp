#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void Slider::SetValue(float v) {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    if (v == _value) return;
    _value = v;
    for (std::size_t i = 0; i < _listeners.size(); ++i) _listeners[i](_value);
}

float Slider::NormalizedValue() const {
    if (maxValue == minValue) return 0;
    return std::clamp((_value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::RefreshFill() {
    if (!_fillRect) return;
    _fillRect->anchorMin.x = 0;
    _fillRect->anchorMax.x = NormalizedValue();
}

void Slider::SetFromPointer(const PointerEventData& e) {
    if (!IsInteractable()) return;
    auto* rt = dynamic_cast<RectTransform*>(gameObject()->transform());
    if (!rt || rt->ScreenRect().w <= 0) return;
    const float t = std::clamp((e.position.x - rt->ScreenRect().x) / rt->ScreenRect().w, 0.0f, 1.0f);
    SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::OnPointerDown(const PointerEventData& e) { SetFromPointer(e); }
void Slider::OnDrag(const PointerEventData& e) { SetFromPointer(e); }

void Slider::Describe(TypeInfo<Slider>& t) {
    t.Base<Selectable>()
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("value", &Slider::_value)
        .Field("fillRect", &Slider::_fillRect);
}

}  // namespace Engine
