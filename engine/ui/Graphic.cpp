#include "engine/ui/Graphic.h"

#include "engine/GameObject.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace Engine {
namespace {
std::uint64_t g_nextCacheId = 1;
}

Graphic::Graphic() : _cacheId(g_nextCacheId++) { UiSystem::TouchStructure(); }
Graphic::~Graphic() { UiSystem::TouchStructure(); }

RectTransform* Graphic::Rect() const { return dynamic_cast<RectTransform*>(gameObject()->transform()); }

void Graphic::Describe(TypeInfo<Graphic>& t) {
    t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace Engine
