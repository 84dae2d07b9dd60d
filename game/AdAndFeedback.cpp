#include "game/AdAndFeedback.h"

void AdAndFeedback::Describe(Engine::TypeInfo<AdAndFeedback>&) {}
