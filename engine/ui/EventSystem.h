#pragma once
#include "engine/Object.h"
#include "engine/ui/PointerEventData.h"

namespace Engine {

class Component;
class UiSystem;

// Turns the pointer into UI events. A press goes to the first pointer-down handler up the
// parent chain of the topmost tap target; a release on the same click handler is a click; moving
// far enough with a drag handler above the press makes it a drag instead. A control that is
// not interactable still takes its events, and so swallows the tap.
class EventSystem {
public:
    static constexpr float kDragThreshold = 10;  // pixels

    static EventSystem* Current();

    // The UI's input step: one frame of pointer and keyboard.
    void Process(UiSystem& ui);

    // The control with the keyboard (an input field), or null.
    ISelectHandler* Selected() const;
    void SetSelected(ISelectHandler* handler);

    // The object the current press went to, or null.
    GameObject* PressedObject() const;
    // A press is going on: its drag and its release need this frame's tap targets.
    bool Pressing() const { return _pressing; }

private:
    void Release(UiSystem& ui, PointerEventData& e);

    Ref<Component> _down;   // the pointer-down handler of the press
    Ref<Component> _click;  // the click handler under the press
    Ref<Component> _drag;   // the drag handler above the press
    Ref<Component> _selected;
    bool _pressing = false;
    bool _dragging = false;
    Vector2 _pressPos, _lastPos;
};

}  // namespace Engine
