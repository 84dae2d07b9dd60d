#pragma once
#include <functional>
#include <vector>

#include "engine/TypeRegistry.h"
#include "engine/ui/PointerEventData.h"

namespace Engine {

// Calls its list when a press lands on its object (or below it), before any click: scenes bind
// "a finger went down here" to a component operation with it.
class EventTrigger : public Behaviour, public IPointerDownHandler {
public:
    CallList pointerDown;  // scene data

    using Listener = std::function<void(const PointerEventData&)>;
    void AddPointerDownListener(Listener l) { _listeners.push_back(std::move(l)); }

    void OnPointerDown(const PointerEventData& e) override;
    static void Describe(TypeInfo<EventTrigger>& t);

private:
    std::vector<Listener> _listeners;
};

}  // namespace Engine
