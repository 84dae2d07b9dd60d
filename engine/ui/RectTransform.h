#pragma once
#include "engine/Transform.h"
#include "engine/ui/DrawList.h"

namespace Engine {

class GameObject;
struct TypeDesc;
template <class T>
class TypeInfo;

// A UI object's place inside its parent's rect: anchors (fractions of the parent), a pivot
// (fraction of its own rect) and offsets in canvas units. With both anchors equal the object
// has a fixed size; with them apart it stretches with its parent. Layout never reads text
// metrics, so every backend lays out the same.
class RectTransform : public Transform {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;     // the pivot's offset from the anchors' reference point
    Vector2 sizeDelta{100, 100};  // size minus the anchors' span

    // The same offsets as the corners' distances from their anchors.
    Vector2 OffsetMin() const {
        return anchoredPosition - Vector2{sizeDelta.x * pivot.x, sizeDelta.y * pivot.y};
    }
    Vector2 OffsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    // Where the last layout put it, in screen pixels; zero before the first layout.
    const Rect& ScreenRect() const { return _rect; }
    // Canvas units to pixels here: the canvas scale times the scales above.
    float PixelScale() const { return _pixelScale; }
    bool LaidOut() const { return _laidOut; }

    // The object's rect, or null when it has a plain transform. Cheap enough for every frame.
    static RectTransform* Of(const GameObject& object);
    // Gives an object made in code a rect (objects from scene data get one from their "rect").
    static RectTransform& AddTo(GameObject& object);

    // Lays this rect out inside `parent` (pixels), with `scale` pixels per canvas unit, and
    // gives where it now is.
    Rect Layout(const Rect& parent, float scale);

    static void Describe(TypeInfo<RectTransform>& t);

private:
    friend class UiSystem;
    Rect _rect;
    float _pixelScale = 1;
    bool _laidOut = false;
};

inline Rect RectTransform::Layout(const Rect& parent, float scale) {
    const float ax0 = parent.x + anchorMin.x * parent.w, ax1 = parent.x + anchorMax.x * parent.w;
    const float ay0 = parent.y + anchorMin.y * parent.h, ay1 = parent.y + anchorMax.y * parent.h;
    float w = (ax1 - ax0) + sizeDelta.x * scale;
    float h = (ay1 - ay0) + sizeDelta.y * scale;
    const float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x * scale;
    const float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y * scale;
    // A pulsing button scales about its pivot; its children scale with it.
    w *= localScale.x;
    h *= localScale.y;
    const Rect placed{px - w * pivot.x, py - h * pivot.y, w, h};
    _rect = placed;
    _pixelScale = scale * localScale.x;
    _laidOut = true;
    return placed;
}

}  // namespace Engine
