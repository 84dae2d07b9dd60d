#pragma once
#include <functional>
#include <vector>

#include "engine/TypeRegistry.h"
#include "engine/ui/Selectable.h"

namespace Engine {

// A control that calls its click list on a tap: the calls from scene data first, then the
// listeners added in code. A button that is not interactable swallows the tap.
class Button : public Selectable,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
public:
    CallList onClick;  // scene data
    // A control that spends: taps closer together than this (seconds) are one press, so a
    // quick double tap buys once. 0 takes every tap.
    float minTapInterval = 0;

    using Listener = std::function<void()>;
    int AddListener(Listener listener);  // returns a token for RemoveListener
    void RemoveListener(int token);
    void RemoveAllListeners() { _listeners.clear(); }

    // What a tap does: the whole click list, as if the player had tapped it.
    void Click();

    void OnPointerDown(const PointerEventData&) override {}
    void OnPointerUp(const PointerEventData&) override {}
    void OnPointerClick(const PointerEventData& e) override;

    static void Describe(TypeInfo<Button>& t);

private:
    std::vector<std::pair<int, Listener>> _listeners;
    double _lastTapAt = -1;
    int _nextToken = 1;
};

}  // namespace Engine
