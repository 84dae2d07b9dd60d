#include "engine/ui/EventSystem.h"

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

namespace Engine {
namespace {
// The first live, enabled component from `o` up that handles events of kind H.
template <class H>
Component* FindHandler(GameObject* o) {
    for (; o; o = o->Parent()) {
        for (auto& c : o->Components()) {
            if (!c->IsAlive()) continue;
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->Enabled()) continue;
            if (dynamic_cast<H*>(c.get())) return c.get();
        }
    }
    return nullptr;
}

// A handler's failure is the handler's: it is logged and the frame goes on.
template <class F>
void Guarded(const char* what, Component* c, F&& f) {
    try {
        f();
    } catch (const DataError&) {
        throw;
    } catch (const std::exception& e) {
        Log::Error(fmt::format("Exception in {} of {} on {}: {}", what, c->TypeName(),
                               c->gameObject()->Path(), e.what()));
    }
}

bool Under(GameObject* hit, GameObject* ancestor) {
    for (; hit; hit = hit->Parent())
        if (hit == ancestor) return true;
    return false;
}

GameObject* HitObject(UiSystem& ui, Vector2 p) {
    Graphic* g = ui.Raycast(p);
    return g ? g->gameObject() : nullptr;
}
}  // namespace

ISelectHandler* EventSystem::Selected() const {
    Component* c = _selected.Get();
    return c ? dynamic_cast<ISelectHandler*>(c) : nullptr;
}

void EventSystem::SetSelected(ISelectHandler* handler) {
    ISelectHandler* old = Selected();
    if (old == handler) return;
    _selected = nullptr;
    if (old) Guarded("OnDeselect", dynamic_cast<Component*>(old), [&] { old->OnDeselect(); });
    if (!handler) return;
    auto* c = dynamic_cast<Component*>(handler);
    if (!c || !c->IsAlive()) return;
    _selected = c;
    Guarded("OnSelect", c, [&] { handler->OnSelect(); });
}

GameObject* EventSystem::PressedObject() const {
    Component* c = _down.Get();
    if (!c) c = _click.Get();
    return c ? c->gameObject() : nullptr;
}

void EventSystem::Process(UiSystem& ui) {
    const Vector2 pos = Input::PointerPosition();
    PointerEventData e;
    e.position = pos;
    e.pressPosition = _pressPos;
    e.delta = pos - _lastPos;

    if (Input::PointerPressedThisFrame()) {
        GameObject* hit = HitObject(ui, pos);
        _pressing = true;
        _dragging = false;
        _pressPos = e.pressPosition = pos;
        e.delta = {};
        e.hit = hit;
        _down = FindHandler<IPointerDownHandler>(hit);
        _click = FindHandler<IPointerClickHandler>(hit);
        _drag = FindHandler<IDragHandler>(hit);
        // Pressing anywhere but the control with the keyboard takes the keyboard away.
        if (Component* sel = _selected.Get(); sel && !Under(hit, sel->gameObject())) SetSelected(nullptr);
        if (Component* d = _down.Get()) {
            e.pressed = d->gameObject();
            if (auto* s = dynamic_cast<Selectable*>(d)) s->_pressedInside = true;
            Guarded("OnPointerDown", d, [&] { dynamic_cast<IPointerDownHandler*>(d)->OnPointerDown(e); });
        }
    } else if (_pressing && Input::PointerHeld()) {
        e.pressed = PressedObject();
        if (Component* d = _drag.Get()) {
            if (!_dragging && (pos - _pressPos).Magnitude() >= kDragThreshold) {
                _dragging = true;
                _click = nullptr;  // a drag is no tap
                Guarded("OnBeginDrag", d, [&] { dynamic_cast<IDragHandler*>(d)->OnBeginDrag(e); });
            }
            if (_dragging && !(e.delta == Vector2{}))
                Guarded("OnDrag", d, [&] { dynamic_cast<IDragHandler*>(d)->OnDrag(e); });
        }
        // A pressed control looks pressed only while the pointer stays on it.
        if (auto* s = dynamic_cast<Selectable*>(_down.Get()))
            s->_pressedInside = !_dragging && Under(HitObject(ui, pos), s->gameObject());
    }
    if (_pressing && (Input::PointerReleasedThisFrame() || !Input::PointerHeld())) Release(ui, e);
    _lastPos = pos;

    if (ISelectHandler* sel = Selected())
        Guarded("keyboard input", dynamic_cast<Component*>(sel), [&] { sel->OnFrameInput(); });
}

void EventSystem::Release(UiSystem& ui, PointerEventData& e) {
    _pressing = false;
    GameObject* hit = HitObject(ui, e.position);
    e.hit = hit;
    e.pressed = PressedObject();
    Component* down = _down.Get();
    Component* click = _click.Get();
    Component* drag = _drag.Get();
    _down = _click = _drag = nullptr;
    if (auto* s = dynamic_cast<Selectable*>(down)) s->_pressedInside = false;
    if (down)
        if (auto* h = dynamic_cast<IPointerUpHandler*>(down))
            Guarded("OnPointerUp", down, [&] { h->OnPointerUp(e); });
    // A tap: released on the same click handler it was pressed on, without dragging.
    if (click && !_dragging && FindHandler<IPointerClickHandler>(hit) == click)
        Guarded("OnPointerClick", click,
                [&] { dynamic_cast<IPointerClickHandler*>(click)->OnPointerClick(e); });
    if (drag && _dragging)
        Guarded("OnEndDrag", drag, [&] { dynamic_cast<IDragHandler*>(drag)->OnEndDrag(e); });
    _dragging = false;
}

}  // namespace Engine
