#pragma once
#include "engine/MonoBehaviour.h"
#include "engine/ui/PointerEventData.h"
#include "lib/utils/Event.h"

namespace Engine {
template <class T>
class TypeInfo;
}

namespace KestovaLib::Scripts::Utils {

// Turns taps on a UI element into a plain event for code that cares only that it was tapped.
class TouchEventsListener : public Engine::MonoBehaviour, public Engine::IPointerClickHandler {
public:
    static void Describe(Engine::TypeInfo<TouchEventsListener>& t);

    KestovaLib::Utils::Event<> OnClick;

    void OnPointerClick(const Engine::PointerEventData& e) override;
};

}  // namespace KestovaLib::Scripts::Utils
