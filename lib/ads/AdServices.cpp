#include "lib/ads/AdServices.h"

#include "engine/Application.h"
#include "lib/localization/LocalizationManager.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/consent/ConsentService.h"

namespace KestovaLib::Ads {

namespace Localization = Scripts::Localization;

AdServices::AdServices(Engine::Runtime& runtime, std::shared_ptr<Sdk::Ads::AdNetwork> network,
                       std::shared_ptr<Sdk::Consent::ConsentService> consent, LanguageSink language)
    : _runtime(runtime),
      _network(std::move(network)),
      _consent(std::move(consent)),
      _language(std::move(language)) {
    Sdk::Ads::AdNetwork::Install(_network);
    Sdk::Consent::ConsentService::Install(_consent);
    if (_network)
        _focusToken = Engine::Application::AddFocusListener([net = _network.get()](bool focused) {
            net->NotifyAppState(focused ? Sdk::Ads::AppState::Foreground : Sdk::Ads::AppState::Background);
        });
    _runtime.AddHook(this);
}

AdServices::~AdServices() {
    _runtime.RemoveHook(this);
    if (_focusToken) Engine::Application::RemoveFocusListener(_focusToken);
    Sdk::Consent::ConsentService::Install(nullptr);
    Sdk::Ads::AdNetwork::Install(nullptr);
}

void AdServices::EndOfFrame() {
    // Compared by name first: a steady frame allocates nothing.
    const std::string& name = Localization::LocalizationManager::CurrentLanguage();
    if (name != _languageName) {
        _languageName = name;
        const auto language = Localization::ParseSystemLanguage(name);
        const std::string_view code = language ? Localization::LanguageCode(*language) : std::string_view();
        std::string next = code.empty() ? std::string("en") : std::string(code);
        if (next != _code) {
            _code = std::move(next);
            if (_language) _language(_code);
        }
    }
    for (auto& step : _steps) step();
}

}  // namespace KestovaLib::Ads
