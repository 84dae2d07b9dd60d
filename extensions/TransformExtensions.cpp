#include "extensions/TransformExtensions.h"

namespace Game::Scripts::Extensions {

void SetTo(Engine::Transform& transform, const Engine::Transform& to) {
    transform.SetPosition(to.Position());
    transform.SetRotation(to.Rotation());
}

}  // namespace Game::Scripts::Extensions
