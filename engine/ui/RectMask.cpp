#include "engine/ui/RectMask.h"

#include "engine/TypeRegistry.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

RectMask::RectMask() { UiSystem::TouchStructure(); }
RectMask::~RectMask() { UiSystem::TouchStructure(); }
void RectMask::Describe(TypeInfo<RectMask>&) {}

}  // namespace Engine
