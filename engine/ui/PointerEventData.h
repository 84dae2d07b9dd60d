#pragma once
#include "engine/Math.h"

namespace Engine {

class GameObject;

// What a UI handler learns about the pointer.
struct PointerEventData {
    Vector2 position;               // screen pixels, origin at the bottom left
    Vector2 pressPosition;          // where the press began
    Vector2 delta;                  // since the last event
    GameObject* pressed = nullptr;  // the object whose handler took the press
    GameObject* hit = nullptr;      // the topmost tap target under the pointer
};

// The handlers the event system looks for up the parent chain of what was hit. A component
// implements those it cares about.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};

// A drag starts once the pointer has moved a few pixels from the press; from then the press is
// no click any more.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData& e) = 0;
    virtual void OnEndDrag(const PointerEventData&) {}
};

// The control with the keyboard: an input field being edited.
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;
    virtual void OnFrameInput() {}  // runs every frame while selected, in the UI's input step
};

}  // namespace Engine
