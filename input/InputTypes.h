#pragma once

namespace Game::Scripts::Utils {

// The touch controller's type, for scenes that carry one.
void RegisterInputTypes();

}  // namespace Game::Scripts::Utils
