#include "engine/TypeRegistry.h"
#include "game/GameSelection.h"
#include "game/GameTypes.h"
#include "game/GameVideo.h"
#include "game/MyDonationsCom.h"
#include "game/PhoneScript.h"
#include "game/StreamChat.h"
#include "game/StreamHype.h"
#include "game/StreamsSettings.h"

// The components of a stream: the stream menu, the game choice, the live audience and chat, the
// donation account.
void RegisterStreamingTypes() {
    using Engine::TypeRegistry;
    TypeRegistry::Register<StreamsSettings>("StreamsSettings");
    TypeRegistry::Register<GameSelection>("GameSelection");
    TypeRegistry::Register<PhoneScript>("PhoneScript");
    TypeRegistry::Register<StreamChat>("StreamChat");
    TypeRegistry::Register<StreamHype>("StreamHype");
    TypeRegistry::Register<MyDonationsCom>("MyDonationsCom");
    TypeRegistry::Register<GameVideo>("GameVideo");
}
