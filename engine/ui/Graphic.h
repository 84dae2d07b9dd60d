#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/DrawList.h"

namespace Engine {

template <class T>
class TypeInfo;
class RectTransform;

// Something the UI draws in its object's rect, and that takes taps there unless told not to.
class Graphic : public Behaviour {
public:
    Graphic();
    ~Graphic() override;

    Color color{1, 1, 1, 1};
    // Taps land on it; a faded-out control turns this off so taps reach what lies below.
    bool raycastTarget = true;

    RectTransform* Rect() const;
    // The multiplier a control puts on it for its normal, pressed and disabled looks.
    void SetTint(Color tint) { _tint = tint; }
    Color Tint() const { return _tint; }

    // Adds this graphic's commands for `rect` (pixels), under groups of opacity `alpha`.
    virtual void Draw(DrawList& out, const Engine::Rect& rect, float scale, float alpha) = 0;

    static void Describe(TypeInfo<Graphic>& t);

protected:
    Color _tint{1, 1, 1, 1};
    std::uint64_t _cacheId;  // unique for the run: a backend's cache key for this graphic
};

}  // namespace Engine
