#include "engine/ui/EventTrigger.h"

namespace Engine {

void EventTrigger::OnPointerDown(const PointerEventData& e) {
    if (!IsActiveAndEnabled()) return;
    for (std::size_t i = 0; i < pointerDown.size(); ++i) pointerDown[i].Invoke();
    for (std::size_t i = 0; i < _listeners.size(); ++i) _listeners[i](e);
}

void EventTrigger::Describe(TypeInfo<EventTrigger>& t) { t.Field("pointerDown", &EventTrigger::pointerDown); }

}  // namespace Engine
