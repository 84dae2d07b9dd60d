#include "lib/ui/TouchEventsListener.h"

#include "engine/TypeRegistry.h"

namespace KestovaLib::Scripts::Utils {

void TouchEventsListener::Describe(Engine::TypeInfo<TouchEventsListener>&) {}

void TouchEventsListener::OnPointerClick(const Engine::PointerEventData&) { OnClick.Invoke(); }

}  // namespace KestovaLib::Scripts::Utils
