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
    _plan.reserve(1024);
    _planStarts.reserve(17);
    _planCanvases.reserve(16);
    _open.reserve(64);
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

void UiSystem::CollectCanvases() {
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
}

void UiSystem::BuildPlan() {
    _plan.clear();
    _planStarts.clear();
    for (Canvas* c : _canvases) {
        _planStarts.push_back(static_cast<std::uint32_t>(_plan.size()));
        AddToPlan(c->Owner());
    }
    _planStarts.push_back(static_cast<std::uint32_t>(_plan.size()));
    _planCanvases.assign(_canvases.begin(), _canvases.end());
    _planHierarchy = GameObject::HierarchyStamp();
    _planStructure = _structureStamp;
}

void UiSystem::AddToPlan(GameObject& o) {
    const std::size_t index = _plan.size();
    Node n{&o, RectTransform::Of(o), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
    if (n.rt) {
        n.graphic = o.GetComponent<Graphic>();
        n.group = o.GetComponent<CanvasGroup>();
        n.layout = o.GetComponent<VerticalLayoutGroup>();
        n.selectable = o.GetComponent<Selectable>();
        n.scroll = o.GetComponent<ScrollView>();
        n.mask = o.GetComponent<RectMask>();
    }
    _plan.push_back(n);
    // Hidden subtrees are kept too: a control's frame step may show one during the walk.
    for (const auto& child : o.Children()) AddToPlan(*child);
    _plan[index].end = static_cast<std::uint32_t>(_plan.size());
}

void UiSystem::Walk(bool draw) {
    _targets.clear();
    if (draw) _draw.Clear();
    CollectCanvases();
    if (_planHierarchy != GameObject::HierarchyStamp() || _planStructure != _structureStamp ||
        _planCanvases != _canvases)
        BuildPlan();
    const int sw = Screen::Width(), sh = Screen::Height();
    for (std::size_t i = 0; i < _canvases.size(); ++i) {
        float scale = 1;
        const Rect frame = _canvases[i]->LayoutRect(sw, sh, scale);
        WalkCanvas(i, frame, scale, draw);
    }
}

void UiSystem::WalkCanvas(std::size_t canvas, const Rect& frame, float scale, bool draw) {
    const std::uint32_t first = _planStarts[canvas], last = _planStarts[canvas + 1];
    // The innermost open ancestor is kept apart from the others, in locals: each node reads it.
    // The canvas itself covers its frame, placed by the walk; its children are laid out in it.
    _open.clear();
    Open parent{last, frame, scale, {1, true, true, frame}, false};
    for (std::uint32_t i = first; i < last;) {
        const Node& n = _plan[i];
        while (parent.end <= i) {
            if (parent.clips && draw) _draw.Add(DrawKind::PopClip);
            parent = _open.back();
            _open.pop_back();
        }
        if (!n.object->ActiveSelf()) {
            i = n.end;
            continue;
        }
        State st = parent.st;
        Rect rect = parent.rect;
        float childScale = parent.scale;
        bool clips = false;
        if (RectTransform* rt = n.rt) {
            if (CanvasGroup* g = n.group; g && g->Enabled()) {
                if (g->ignoreParentGroups) st.alpha = 1, st.interactable = true, st.blocks = true;
                st.alpha *= g->alpha;
                st.interactable = st.interactable && g->interactable;
                st.blocks = st.blocks && g->blocksRaycasts;
            }
            VerticalLayoutGroup* layout = n.layout && n.layout->Enabled() ? n.layout : nullptr;
            if (layout) layout->FitHeight(*rt);
            if (i == first) {
                rt->_rect = frame;
                rt->_pixelScale = scale;
                rt->_laidOut = true;
            } else {
                rect = rt->Layout(parent.rect, parent.scale);
                childScale = rt->_pixelScale;
            }
            if (Selectable* s = n.selectable; s && s->Enabled()) s->UiRefresh(st.interactable);
            if (Graphic* g = n.graphic; g && g->Enabled()) {
                if (draw && st.alpha > 0) g->Draw(_draw, rect, childScale, st.alpha);
                if (g->raycastTarget && st.blocks) _targets.push_back({g, rect, st.clip});
            }
            clips = (n.scroll && n.scroll->Enabled()) || (n.mask && n.mask->Enabled());
            if (clips) {
                st.clip = st.clip.Intersect(rect);
                if (draw) _draw.Add(DrawKind::PushClip).rect = st.clip;
            }
            if (layout) layout->Arrange(*rt);
        }
        if (n.end > i + 1) {
            _open.push_back(parent);
            parent = {n.end, rect, childScale, st, clips};
        } else if (clips && draw) {
            _draw.Add(DrawKind::PopClip);
        }
        ++i;
    }
    while (!_open.empty()) {
        if (parent.clips && draw) _draw.Add(DrawKind::PopClip);
        parent = _open.back();
        _open.pop_back();
    }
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
