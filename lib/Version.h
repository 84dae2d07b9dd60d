#pragma once

// The in-house library's own version: the package's version, whichever game it is built into.
// A game's version is the game's own (Engine::Application::Version()). The build reads the
// number from here for the installed package, so this is the one place it is written.
#define KESTOVALIB_VERSION_MAJOR 0
#define KESTOVALIB_VERSION_MINOR 1
#define KESTOVALIB_VERSION_PATCH 0
#define KESTOVALIB_VERSION "0.1.0"

namespace KestovaLib {
inline constexpr const char* Version = KESTOVALIB_VERSION;
}  // namespace KestovaLib
