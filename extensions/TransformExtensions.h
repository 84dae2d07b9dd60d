#pragma once
#include "engine/Transform.h"

namespace Game::Scripts::Extensions {

// Puts `transform` where `to` is: its world position, then its world rotation. Scale and parent
// stay as they are.
void SetTo(Engine::Transform& transform, const Engine::Transform& to);

}  // namespace Game::Scripts::Extensions
