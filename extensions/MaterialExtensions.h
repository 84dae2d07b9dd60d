#pragma once
#include "engine/MaterialPropertyBlock.h"
#include "engine/Renderer.h"

namespace Game::Scripts::Extensions {

// Both forms return the one shared block: be done with it (apply it to a renderer) before the
// next call, which overwrites it.

// The shared block, filled with the renderer's current overrides.
Engine::MaterialPropertyBlock& GetPropertyBlock(const Engine::Renderer& renderer);
// The shared block, emptied.
Engine::MaterialPropertyBlock& GetPropertyBlock();

}  // namespace Game::Scripts::Extensions
