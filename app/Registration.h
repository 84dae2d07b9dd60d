#pragma once
#include "engine/TypeRegistry.h"
#include "game/GameTypes.h"

// Registers every component type of every layer with the type registry, once, at start.
void RegisterAllTypes();

// The same in parts, in the same order (the runtime's widgets, the library's modules, the game's
// components), for a start that lets the page breathe between them: RegisterAllTypes is every
// part in turn.
constexpr int kTypeRegistrationParts = Engine::kEngineTypeParts + 3 + kGameTypeParts;
void RegisterTypesPart(int part);
