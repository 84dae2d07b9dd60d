#pragma once
#include "engine/TypeRegistry.h"

namespace Engine {

class RectTransform;

// Registers the UI's component types and the scene files' "rect" key. Safe to call again.
void RegisterUiTypes();

// A "rect" object's keys applied onto `rt`, as an object's own "rect" applies them: anchors and
// pivot first, then position and size, then offsets, whatever the key order. An unknown key or a
// bad value fails `ctx` naming the key. Layouts that move existing objects read their rects here too.
void LoadRectKeys(RectTransform& rt, const Json& j, LoadContext& ctx);

}  // namespace Engine
