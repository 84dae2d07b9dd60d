// The localization module on its own: the runtime, a platform of a few lines, a locale table, and
// the greeting in each of the table's languages. Links KestovaLib::Localization and
// KestovaLib::Runtime only.
#include <cstdio>
#include <string>

#include "engine/Platform.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "engine/TypeRegistry.h"
#include "lib/localization/LocalizationManager.h"
#include "lib/localization/LocalizationTypes.h"

namespace {
// What the runtime needs of a machine to run frames: a clock, a wall clock and a way to open links.
class StillPlatform : public Engine::Platform {
public:
    double Now() override { return _now += 1.0 / 60; }
    std::int64_t UtcNowMs() override { return 0; }
    void OpenURL(const std::string&) override {}

private:
    double _now = 0;
};
}  // namespace

int main() {
    using KestovaLib::Scripts::Localization::LocalizationManager;
    KestovaLib::Scripts::Localization::RegisterLocalizationTypes();
    StillPlatform platform;
    Engine::PrefStore prefs;
    Engine::Runtime runtime(platform, prefs, GREETING_ASSETS);

    int shown = 0;
    for (const std::string& language : LocalizationManager::Instance().GetLanguages()) {
        LocalizationManager::SetCurrentLanguage(language);
        runtime.RunFrame();
        std::printf("%s: %s\n", language.c_str(),
                    LocalizationManager::Instance().ResolveFormat("greeting", {"Kestova"}).c_str());
        ++shown;
    }
    const bool ok =
        shown == 3 && LocalizationManager::Instance().Resolve("greeting").find("{0}") != std::string::npos;
    std::printf("greeting: %d languages: %s\n", shown, ok ? "OK" : "FAILED");
    return ok ? 0 : 1;
}
