#pragma once
#include <cstdint>
#include <vector>

#include "engine/Runtime.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/EventSystem.h"

namespace Engine {

class Canvas;
class Graphic;
class RectTransform;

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
    struct State {
        float alpha;
        bool interactable;
        bool blocks;
        Rect clip;
    };
    bool DrawnLayoutHolds() const;
    void Walk(bool draw);
    void Visit(GameObject& o, const Rect& parent, float scale, State st, bool draw, bool root);
    static void Refresh(RectTransform& rt);

    static inline UiSystem* _current = nullptr;
    static inline std::uint64_t _structureStamp = 1;
    Runtime& _runtime;
    EventSystem _events;
    DrawList _draw;
    std::vector<Target> _targets;
    std::vector<Canvas*> _canvases;
    // What the last drawn layout was made from.
    std::int64_t _drawnFrame = -1;
    std::uint64_t _drawnHierarchy = 0, _drawnStructure = 0;
    int _drawnWidth = 0, _drawnHeight = 0;
};

}  // namespace Engine
