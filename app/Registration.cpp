#include "app/Registration.h"

#include "extensions/LibraryTypes.h"
#include "game/GameTypes.h"

void RegisterAllTypes() {
    KestovaLib::RegisterTypes();
    RegisterGameTypes();
}
