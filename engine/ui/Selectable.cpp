#include "engine/ui/Selectable.h"

#include "engine/GameObject.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

Selectable::Selectable() { UiSystem::TouchStructure(); }
Selectable::~Selectable() { UiSystem::TouchStructure(); }

Graphic* Selectable::TargetGraphic() const {
    if (Graphic* g = _targetGraphic.Get()) return g;
    // Every graphic made or destroyed moves the stamp; one destroyed later in the frame reads as
    // no longer alive until then.
    if (_ownGraphicStamp != UiSystem::StructureStamp() || (_ownGraphic && !_ownGraphic->IsAlive())) {
        _ownGraphic = gameObject() ? gameObject()->GetComponent<Graphic>() : nullptr;
        _ownGraphicStamp = UiSystem::StructureStamp();
    }
    return _ownGraphic;
}

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    for (const GameObject* o = gameObject(); o; o = o->Parent()) {
        const CanvasGroup* g = o->GetComponent<CanvasGroup>();
        if (!g || !g->Enabled()) continue;
        if (!g->interactable) return false;
        if (g->ignoreParentGroups) break;
    }
    return true;
}

void Selectable::RefreshTint(bool groupsInteractable) {
    Graphic* g = TargetGraphic();
    if (!g) return;
    if (!interactable || !groupsInteractable)
        g->SetTint(disabledColor);
    else if (_pressedInside)
        g->SetTint(pressedColor);
    else
        g->SetTint(normalColor);
}

void Selectable::Describe(TypeInfo<Selectable>& t) {
    t.Field("interactable", &Selectable::interactable)
        .Field("normalColor", &Selectable::normalColor)
        .Field("pressedColor", &Selectable::pressedColor)
        .Field("disabledColor", &Selectable::disabledColor)
        .Field("targetGraphic", &Selectable::_targetGraphic);
}

}  // namespace Engine
