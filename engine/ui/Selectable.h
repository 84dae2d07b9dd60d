#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"

namespace Engine {

template <class T>
class TypeInfo;

// The common ground of controls: an interactable flag, and a look for normal, pressed and
// disabled states put on its target graphic as a tint.
class Selectable : public Behaviour {
public:
    Selectable();
    ~Selectable() override;

    bool interactable = true;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* g) { _targetGraphic = g; }
    // Its own flag and every group above it (up to one that ignores its parents).
    bool IsInteractable() const;
    bool IsPressed() const { return _pressedInside; }

    // The UI's frame step: puts the state's tint on the target graphic. The walk already knows
    // whether the groups above allow interaction.
    void RefreshTint(bool groupsInteractable);
    // Everything a control updates in the UI's frame step before it is drawn.
    virtual void UiRefresh(bool groupsInteractable) { RefreshTint(groupsInteractable); }

    static void Describe(TypeInfo<Selectable>& t);

protected:
    friend class EventSystem;
    Ref<Graphic> _targetGraphic;  // scene data; the object's own graphic when left out
    // The object's own graphic as last looked up, and the UI's structure stamp then: graphics
    // come and go rarely, taps and tints ask every frame.
    mutable Graphic* _ownGraphic = nullptr;
    mutable std::uint64_t _ownGraphicStamp = 0;
    bool _pressedInside = false;  // held down on it, pointer still over it
};

}  // namespace Engine
