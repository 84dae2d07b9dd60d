#include "engine/ui/CanvasGroup.h"

#include "engine/TypeRegistry.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

CanvasGroup::CanvasGroup() { UiSystem::TouchStructure(); }
CanvasGroup::~CanvasGroup() { UiSystem::TouchStructure(); }

void CanvasGroup::Describe(TypeInfo<CanvasGroup>& t) {
    t.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

}  // namespace Engine
