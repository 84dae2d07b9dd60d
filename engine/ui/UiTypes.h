#pragma once

namespace Engine {

// Registers the UI's component types and the scene files' "rect" key. Safe to call again.
void RegisterUiTypes();

}  // namespace Engine
