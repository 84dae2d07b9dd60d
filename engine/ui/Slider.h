#pragma once
#include <functional>
#include <vector>

#include "engine/ui/Selectable.h"

namespace Engine {

class RectTransform;

// A bar filled from the left by the share of `value` between min and max. The game's bars only
// show values, so it takes no input unless it is made interactable.
class Slider : public Selectable, public IPointerDownHandler, public IDragHandler {
public:
    Slider() { interactable = false; }

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;

    float Value() const { return _value; }
    void SetValue(float v);  // clamped into min..max
    float NormalizedValue() const;

    using Listener = std::function<void(float)>;
    void AddListener(Listener l) { _listeners.push_back(std::move(l)); }

    // The UI's frame step: stretches the fill to the value.
    void RefreshFill();
    void UiRefresh(bool groupsInteractable) override {
        RefreshTint(groupsInteractable);
        RefreshFill();
    }

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;

    static void Describe(TypeInfo<Slider>& t);

private:
    void SetFromPointer(const PointerEventData& e);
    float _value = 0;
    RectTransform* _fillRect = nullptr;  // scene data: its right edge follows the value
    std::vector<Listener> _listeners;
};

}  // namespace Engine
