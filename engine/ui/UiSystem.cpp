#include "engine/ui/UiSystem.h"

#include <stdexcept>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace Engine {

UiSystem::UiSystem(Runtime& runtime) : _runtime(runtime) {
    if (_current) throw std::logic_error("only one UI may run at a time");
    _current = this;
    _targets.reserve(512);
    _canvases.reserve(16);
    _runtime.AddHook(this);
}

UiSystem::~UiSystem() {
    _runtime.RemoveHook(this);
    _current = nullptr;
}

EventSystem* EventSystem::Current() { return UiSystem::Current() ? &UiSystem::Current()->Events() : nullptr; }

void UiSystem::DispatchInput() {
    const bool press =
        Input::PointerPressedThisFrame() || Input::PointerReleasedThisFrame() || _events.Pressing();
    if (press || !DrawnLayoutHolds()) Layout();
    _events.Process(*this);
}

bool UiSystem::DrawnLayoutHolds() const {
    // Between the end of the last frame and this input step only the platform has run: the
    // layout then drawn still holds unless the tree, its UI components or the screen changed.
    return _drawnFrame >= 0 && Time::FrameCount() == _drawnFrame + 1 &&
           _drawnHierarchy == GameObject::HierarchyStamp() && _drawnStructure == _structureStamp &&
           _drawnWidth == Screen::Width() && _drawnHeight == Screen::Height();
}

void UiSystem::EndOfFrame() {
    BuildDrawList();
    _runtime.GetPlatform().Present(&_draw);
}

void UiSystem::Layout() { Walk(false); }

const DrawList& UiSystem::BuildDrawList() {
    Walk(true);
    _drawnFrame = Time::FrameCount();
    _drawnHierarchy = GameObject::HierarchyStamp();
    _drawnStructure = _structureStamp;
    _drawnWidth = Screen::Width();
    _drawnHeight = Screen::Height();
    return _draw;
}

void UiSystem::Refresh(RectTransform& rt) {
    if (rt._cacheStamp == _structureStamp) return;
    rt._cacheStamp = _structureStamp;
    GameObject& o = rt.Owner();
    rt._graphic = o.GetComponent<Graphic>();
    rt._group = o.GetComponent<CanvasGroup>();
    rt._scroll = o.GetComponent<ScrollView>();
    rt._mask = o.GetComponent<RectMask>();
    rt._layout = o.GetComponent<VerticalLayoutGroup>();
    rt._selectable = o.GetComponent<Selectable>();
}

void UiSystem::Walk(bool draw) {
    _targets.clear();
    if (draw) _draw.Clear();
    // The canvases to draw: live, shown, in a running scene and not inside another canvas, in
    // sort order (an insertion sort: no allocation, and ties keep their creation order).
    _canvases.clear();
    for (Canvas* c : Canvas::All()) {
        if (!c->IsAlive() || !c->Enabled()) continue;
        GameObject& o = c->Owner();
        if (!o.ActiveInHierarchy()) continue;
        if (o.GetScene() != &_runtime.ActiveScene() && o.GetScene() != &_runtime.PersistentScene()) continue;
        if (o.Parent() && o.Parent()->GetComponentInParent<Canvas>()) continue;
        _canvases.push_back(c);
        for (std::size_t i = _canvases.size() - 1; i > 0 && _canvases[i - 1]->sortOrder > c->sortOrder; --i)
            std::swap(_canvases[i - 1], _canvases[i]);
    }
    const int sw = Screen::Width(), sh = Screen::Height();
    for (Canvas* c : _canvases) {
        float scale = 1;
        const Rect frame = c->LayoutRect(sw, sh, scale);
        GameObject& o = c->Owner();
        if (RectTransform* rt = RectTransform::Of(o)) {
            rt->_rect = frame;
            rt->_pixelScale = scale;
            rt->_laidOut = true;
        }
        Visit(o, frame, scale, {1, true, true, frame}, draw, true);
    }
}

void UiSystem::Visit(GameObject& o, const Rect& parent, float scale, State st, bool draw, bool root) {
    if (!o.ActiveSelf()) return;
    RectTransform* rt = RectTransform::Of(o);
    Rect rect = parent;
    float childScale = scale;
    Graphic* graphic = nullptr;
    ScrollView* scroll = nullptr;
    VerticalLayoutGroup* layout = nullptr;
    bool masked = false;
    if (rt) {
        Refresh(*rt);
        if (CanvasGroup* g = rt->_group; g && g->IsAlive() && g->Enabled()) {
            if (g->ignoreParentGroups) st.alpha = 1, st.interactable = true, st.blocks = true;
            st.alpha *= g->alpha;
            st.interactable = st.interactable && g->interactable;
            st.blocks = st.blocks && g->blocksRaycasts;
        }
        if (VerticalLayoutGroup* l = rt->_layout; l && l->IsAlive() && l->Enabled()) layout = l;
        if (layout) layout->FitHeight(*rt);
        if (!root) rt->Layout(parent, scale);  // a canvas covers the screen, placed by the walk
        rect = rt->_rect;
        childScale = rt->_pixelScale;
        if (Selectable* s = rt->_selectable; s && s->IsAlive() && s->Enabled()) s->UiRefresh(st.interactable);
        if (Graphic* g = rt->_graphic; g && g->IsAlive() && g->Enabled()) graphic = g;
        if (ScrollView* sv = rt->_scroll; sv && sv->IsAlive() && sv->Enabled()) scroll = sv;
        if (RectMask* m = rt->_mask; m && m->IsAlive() && m->Enabled()) masked = true;
    }
    if (graphic) {
        if (draw && st.alpha > 0) graphic->Draw(_draw, rect, childScale, st.alpha);
        if (graphic->raycastTarget && st.blocks) _targets.push_back({graphic, rect, st.clip});
    }
    const bool clips = scroll || masked;
    if (clips) {
        st.clip = st.clip.Intersect(rect);
        if (draw) _draw.Add(DrawKind::PushClip).rect = st.clip;
    }
    if (layout) layout->Arrange(*rt);
    const auto& children = o.Children();
    for (std::size_t i = 0; i < children.size(); ++i) Visit(*children[i], rect, childScale, st, draw, false);
    if (clips && draw) _draw.Add(DrawKind::PopClip);
}

Graphic* UiSystem::Raycast(Vector2 p) const {
    for (std::size_t i = _targets.size(); i-- > 0;) {
        const Target& t = _targets[i];
        if (t.graphic->IsAlive() && t.rect.Contains(p) && t.clip.Contains(p)) return t.graphic;
    }
    return nullptr;
}

bool UiSystem::IsPointerOverUi() const { return Raycast(Input::PointerPosition()) != nullptr; }

}  // namespace Engine
