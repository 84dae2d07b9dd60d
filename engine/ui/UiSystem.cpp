#include "engine/ui/UiSystem.h"

#include <stdexcept>
#include <typeinfo>
#include <utility>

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
    _placed.reserve(1024);
    _clipEnds.reserve(64);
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

void UiSystem::ListDrawing(DrawList& out) {
    // The walk fills the frame's own list and targets: it is handed the look's for the while.
    std::swap(_draw, out);
    _targets.swap(_lookTargets);
    Walk(true);
    _targets.swap(_lookTargets);
    std::swap(_draw, out);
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
        AddToPlan(c->Owner(), kNoParent);
    }
    _placed.resize(_plan.size());
    _planStarts.push_back(static_cast<std::uint32_t>(_plan.size()));
    _planCanvases.assign(_canvases.begin(), _canvases.end());
    _planShape = GameObject::ShapeStamp();
    _planStructure = _structureStamp;
}

std::uint8_t UiSystem::RolesOf(const Component& c) {
    // Asked of the type once: a page of a few hundred objects is gathered again without a cast
    // per component and role.
    const std::type_info& type = typeid(c);
    if (auto it = _roles.find(&type); it != _roles.end()) return it->second;
    const std::uint8_t roles = (dynamic_cast<const Graphic*>(&c) ? kGraphic : 0) |
                               (dynamic_cast<const CanvasGroup*>(&c) ? kGroup : 0) |
                               (dynamic_cast<const VerticalLayoutGroup*>(&c) ? kLayout : 0) |
                               (dynamic_cast<const Selectable*>(&c) ? kSelectable : 0) |
                               (dynamic_cast<const ScrollView*>(&c) ? kScroll : 0) |
                               (dynamic_cast<const RectMask*>(&c) ? kMask : 0);
    _roles.emplace(&type, roles);
    return roles;
}

void UiSystem::AddToPlan(GameObject& o, std::uint32_t parent) {
    const auto index = static_cast<std::uint32_t>(_plan.size());
    Node n{&o, RectTransform::Of(o), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, parent, 0};
    if (n.rt) {
        // The first live component of each role, as GetComponent finds it.
        for (const auto& owned : o.Components()) {
            Component* c = owned.get();
            if (!c->IsAlive()) continue;
            const std::uint8_t roles = RolesOf(*c);
            if (!roles) continue;
            if ((roles & kGraphic) && !n.graphic) n.graphic = static_cast<Graphic*>(c);
            if ((roles & kGroup) && !n.group) n.group = static_cast<CanvasGroup*>(c);
            if ((roles & kLayout) && !n.layout) n.layout = static_cast<VerticalLayoutGroup*>(c);
            if ((roles & kSelectable) && !n.selectable) n.selectable = static_cast<Selectable*>(c);
            if ((roles & kScroll) && !n.scroll) n.scroll = static_cast<ScrollView*>(c);
            if ((roles & kMask) && !n.mask) n.mask = static_cast<RectMask*>(c);
        }
        n.roles = static_cast<std::uint8_t>((n.group ? kGroup : 0) | (n.layout ? kLayout : 0) |
                                            (n.selectable ? kSelectable : 0) | (n.scroll ? kScroll : 0) |
                                            (n.mask ? kMask : 0));
    }
    _plan.push_back(n);
    // Hidden subtrees are kept too: a control's frame step may show one during the walk.
    for (const auto& child : o.Children()) AddToPlan(*child, index);
    _plan[index].end = static_cast<std::uint32_t>(_plan.size());
}

void UiSystem::Walk(bool draw) {
    _targets.clear();
    if (draw) _draw.Clear();
    CollectCanvases();
    if (_planShape != GameObject::ShapeStamp() || _planStructure != _structureStamp ||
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
    // The canvas itself covers its frame, placed by the walk; its children are laid out in it.
    // Each node starts from its parent's placing of this frame and changes what its parts change.
    const Placed screen{frame, frame, scale, 1, true, true};
    constexpr std::uint32_t kNoClip = ~std::uint32_t{0};
    _clipEnds.clear();
    std::uint32_t clipEnd = kNoClip;  // where the innermost clip open in the walk ends
    for (std::uint32_t i = first; i < last;) {
        const Node& n = _plan[i];
        while (clipEnd <= i) {
            if (draw) _draw.Add(DrawKind::PopClip);
            _clipEnds.pop_back();
            clipEnd = _clipEnds.empty() ? kNoClip : _clipEnds.back();
        }
        if (!n.object->ActiveSelf()) {
            i = n.end;
            continue;
        }
        Placed& here = _placed[i];
        here = n.parent == kNoParent ? screen : _placed[n.parent];
        RectTransform* rt = n.rt;
        if (!rt) {  // a plain transform passes its parent's placing on
            ++i;
            continue;
        }
        const std::uint8_t roles = n.roles;
        if (roles & kGroup) {
            if (CanvasGroup* g = n.group; g->Enabled()) {
                if (g->ignoreParentGroups) here.alpha = 1, here.interactable = true, here.blocks = true;
                here.alpha *= g->alpha;
                here.interactable = here.interactable && g->interactable;
                here.blocks = here.blocks && g->blocksRaycasts;
            }
        }
        VerticalLayoutGroup* layout = (roles & kLayout) && n.layout->Enabled() ? n.layout : nullptr;
        if (layout) layout->FitHeight(*rt);
        if (n.parent == kNoParent) {
            rt->_rect = frame;
            rt->_pixelScale = scale;
            rt->_laidOut = true;
        } else {
            here.rect = rt->Layout(here.rect, here.scale);
            here.scale = rt->_pixelScale;
        }
        if (roles & kSelectable)
            if (Selectable* s = n.selectable; s->Enabled()) s->UiRefresh(here.interactable);
        if (Graphic* g = n.graphic; g && g->Enabled()) {
            if (draw && here.alpha > 0) {
                const std::size_t at = _draw.Size();
                g->Draw(_draw, here.rect, here.scale, here.alpha);
                // A pulsing control is its canvas's picture scaled: a backend may scale it so.
                if (here.scale != scale) _draw.SetZoom(at, here.scale / scale);
            }
            if (g->raycastTarget && here.blocks) _targets.push_back({g, here.rect, here.clip});
        }
        if ((roles & (kScroll | kMask)) &&
            ((n.scroll && n.scroll->Enabled()) || (n.mask && n.mask->Enabled()))) {
            here.clip = here.clip.Intersect(here.rect);
            if (draw) _draw.Add(DrawKind::PushClip).rect = here.clip;
            if (n.end > i + 1) {
                _clipEnds.push_back(n.end);
                clipEnd = n.end;
            } else if (draw) {
                _draw.Add(DrawKind::PopClip);
            }
        }
        if (layout) layout->Arrange(*rt);
        ++i;
    }
    for (; !_clipEnds.empty(); _clipEnds.pop_back())
        if (draw) _draw.Add(DrawKind::PopClip);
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
