#include "engine/TypeRegistry.h"
#include "game/GameTypes.h"

// The components of the economy: jobs, shops, businesses, the rich list, the browser, feedback.
void RegisterEconomyTypes() {}
