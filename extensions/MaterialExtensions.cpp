#include "extensions/MaterialExtensions.h"

#include <memory>

namespace Game::Scripts::Extensions {
namespace {
std::unique_ptr<Engine::MaterialPropertyBlock> _mpBlock;

Engine::MaterialPropertyBlock& MpBlock() {
    if (!_mpBlock) _mpBlock = std::make_unique<Engine::MaterialPropertyBlock>();
    return *_mpBlock;
}
}  // namespace

Engine::MaterialPropertyBlock& GetPropertyBlock(const Engine::Renderer& renderer) {
    renderer.GetPropertyBlock(MpBlock());
    return MpBlock();
}

Engine::MaterialPropertyBlock& GetPropertyBlock() {
    MpBlock().Clear();
    return MpBlock();
}

}  // namespace Game::Scripts::Extensions
