#include "engine/ui/EmptyGraphic.h"

#include "engine/TypeRegistry.h"

namespace Engine {

void EmptyGraphic::Describe(TypeInfo<EmptyGraphic>& t) { t.Base<Graphic>(); }

}  // namespace Engine
