#pragma once
// The game's version, set by the game at start (Engine::Application::SetVersion): what --version
// prints and what the window's title and the ads' start line carry. The one number is the
// project's own (CMakeLists.txt); the build hands it in.
inline constexpr const char* GameVersion = SC_GAME_VERSION;
