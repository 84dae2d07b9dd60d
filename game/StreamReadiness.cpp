#include "game/StreamReadiness.h"

#include "game/Main.h"
#include "game/StreamsSettings.h"
#include "lib/ui/ButtonAnimator.h"

void StreamReadiness::Update() {
    const bool ready = Main::Energy >= StreamsSettings::MinEnergy && Main::Food >= StreamsSettings::MinFood &&
                       !(StreamMenu && StreamMenu->ActiveInHierarchy());
    if (_known && ready == _ready) return;
    _known = true;
    _ready = ready;
    if (Pulse) Pulse->SetIsPlaying(ready);
}

void StreamReadiness::Describe(Engine::TypeInfo<StreamReadiness>& t) {
    t.Field("Pulse", &StreamReadiness::Pulse).Field("StreamMenu", &StreamReadiness::StreamMenu);
}
