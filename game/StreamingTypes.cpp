#include "engine/TypeRegistry.h"
#include "game/GameTypes.h"

// The components of a stream: the stream menu, the game choice, the live audience and chat, the
// donation account.
void RegisterStreamingTypes() {}
