#pragma once
#include <cstdint>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/Runtime.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/EventSystem.h"

namespace Engine {

class Canvas;
class CanvasGroup;
class Graphic;
class RectMask;
class RectTransform;
class ScrollView;
class Selectable;
class VerticalLayoutGroup;

// The UI's part of the frame: in the input step it lays the canvases out and lets the event
// system dispatch the pointer; at the end of the frame it lays them out again, builds the draw
// list and hands it to the platform. The input step reuses the layout drawn at the end of the
// last frame when nothing it was made from has changed since and no press needs fresh targets.
// One per runtime; it plugs itself in and out.
class UiSystem : public FrameHook {
public:
    explicit UiSystem(Runtime& runtime);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    static UiSystem* Current() { return _current; }
    // A UI component came or went: the per-object lookups are redone at the next layout.
    static void TouchStructure() { ++_structureStamp; }
    static std::uint64_t StructureStamp() { return _structureStamp; }

    void DispatchInput() override;
    void EndOfFrame() override;

    // Lays every canvas out for the current screen and collects the tap targets.
    void Layout();
    // Lays out and builds the frame's draw list.
    const DrawList& BuildDrawList();
    const DrawList& LastDrawList() const { return _draw; }
    // Lays out and lists the current screen's drawing into `out`, as the end of a frame would,
    // for a look from outside the frames (the automation): the frame's own list, its tap targets
    // and the layout the next input step may reuse stay as the last frame left them.
    void ListDrawing(DrawList& out);

    // The topmost visible graphic that takes taps at `p` (screen pixels), or null.
    Graphic* Raycast(Vector2 p) const;
    bool IsPointerOverUi() const;

    EventSystem& Events() { return _events; }

private:
    struct Target {
        Graphic* graphic;
        Rect rect;
        Rect clip;
    };
    // One object of the UI tree in walk order, with the UI components that sit on it. The tree's
    // shape and components only change when the shape stamps move, so every frame walks this list
    // instead of the objects' own children and component lists; what can change within a frame
    // (active and enabled flags, every field) is still read live.
    struct Node {
        GameObject* object;
        RectTransform* rt;  // null: a plain transform, which passes its parent's rect on
        Graphic* graphic;
        CanvasGroup* group;
        VerticalLayoutGroup* layout;
        Selectable* selectable;
        ScrollView* scroll;
        RectMask* mask;
        std::uint32_t end;     // one past its last descendant
        std::uint32_t parent;  // its parent's place, or kNoParent for a canvas
        std::uint8_t roles;    // which of the parts above it has (kGroup and on): most have none
    };
    static constexpr std::uint32_t kNoParent = ~std::uint32_t{0};
    // Where the walk put a node this frame: what its children are laid out in.
    struct Placed {
        Rect rect;
        Rect clip;
        float scale;
        float alpha;
        bool interactable;
        bool blocks;
    };
    bool DrawnLayoutHolds() const;
    void Walk(bool draw);
    void CollectCanvases();
    void BuildPlan();
    void AddToPlan(GameObject& o, std::uint32_t parent);
    // What a component is to the walk, by its type: one bit per role below.
    enum : std::uint8_t { kGraphic = 1, kGroup = 2, kLayout = 4, kSelectable = 8, kScroll = 16, kMask = 32 };
    std::uint8_t RolesOf(const Component& c);
    void WalkCanvas(std::size_t canvas, const Rect& frame, float scale, bool draw);

    static inline UiSystem* _current = nullptr;
    static inline std::uint64_t _structureStamp = 1;
    Runtime& _runtime;
    EventSystem _events;
    DrawList _draw;
    std::vector<Target> _targets;
    std::vector<Target> _lookTargets;  // the targets of a look's walk, kept apart from the frame's
    std::vector<Canvas*> _canvases;
    // The walk's plan: every canvas's tree in order, and where each canvas's part begins.
    std::vector<Node> _plan;
    std::vector<std::uint32_t> _planStarts;
    std::vector<Canvas*> _planCanvases;
    std::uint64_t _planShape = 0, _planStructure = 0;
    std::vector<Placed> _placed;           // one per node of the plan
    std::vector<std::uint32_t> _clipEnds;  // where each clip open in the walk ends
    std::unordered_map<const std::type_info*, std::uint8_t> _roles;
    // What the last drawn layout was made from.
    std::int64_t _drawnFrame = -1;
    std::uint64_t _drawnHierarchy = 0, _drawnStructure = 0;
    int _drawnWidth = 0, _drawnHeight = 0;
};

}  // namespace Engine
