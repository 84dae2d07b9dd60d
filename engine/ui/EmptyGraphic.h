#pragma once
#include "engine/ui/Graphic.h"

namespace Engine {

// Draws nothing but keeps its rect, so it can take taps: an invisible hit area.
class EmptyGraphic : public Graphic {
public:
    void Draw(DrawList&, const Engine::Rect&, float, float) override {}
    static void Describe(TypeInfo<EmptyGraphic>& t);
};

}  // namespace Engine
