#pragma once
#include "engine/Component.h"
#include "engine/MaterialPropertyBlock.h"

namespace Engine {

// Draws its object; holds the shader property overrides it draws with.
class Renderer : public Component {
public:
    // Fills `dest` with this renderer's overrides, replacing what it held.
    void GetPropertyBlock(MaterialPropertyBlock& dest) const { dest = _overrides; }
    // Takes a copy of `block` as this renderer's overrides.
    void SetPropertyBlock(const MaterialPropertyBlock& block) { _overrides = block; }
    bool HasPropertyBlock() const { return !_overrides.IsEmpty(); }

private:
    MaterialPropertyBlock _overrides;
};

}  // namespace Engine
