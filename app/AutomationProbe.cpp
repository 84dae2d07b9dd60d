#include "app/AutomationProbe.h"

#include <string>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/ui/Text.h"

void AutomationProbe::Describe(Engine::TypeInfo<AutomationProbe>& t) {
    t.Field("_label", &AutomationProbe::_label).Operation("Tap", &AutomationProbe::Tap).Static("Taps", &Taps);
}

void AutomationProbe::Tap() {
    ++Taps;
    const std::string shown = "Taps: " + std::to_string(Taps);
    if (_label) _label->SetText(shown);
    Engine::Log::Info(shown);
    Engine::PlayerPrefs::SetInt("ProbeTaps", Taps);
}
