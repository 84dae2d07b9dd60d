#include "tests/support/Recorder.h"

#include <algorithm>

namespace Engine::Testing {

int Recorder::CountOf(const std::string& event) {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
}

void Recorder::Describe(TypeInfo<Recorder>& t) {
    t.Field("Count", &Recorder::Count)
        .Field("Speed", &Recorder::Speed)
        .Field("Label", &Recorder::Label)
        .Field("Steps", &Recorder::Steps)
        .Field("Peer", &Recorder::Peer)
        .Field("Target", &Recorder::Target)
        .Field("Tint", &Recorder::Tint)
        .Field("Spot", &Recorder::Spot)
        .Field("Facing", &Recorder::Facing)
        .Field("Calls", &Recorder::Calls)
        .Operation("Ping", &Recorder::Ping)
        .Operation("Pong", &Recorder::Pong)
        .Operation("Take", &Recorder::Take);
}

void RegisterTestTypes() {
    TypeRegistry::Register<Recorder>("Recorder");
    TypeRegistry::Register<Needy>("Needy");
}

}  // namespace Engine::Testing
