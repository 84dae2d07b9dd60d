#pragma once
#include <memory>
#include <optional>

#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"
#include "sdk/consent/ConsentService.h"

namespace KestovaLib::Ads {
class MainThreadInbox;
}

namespace KestovaLib::Scripts {

// Asks the consent service, when its scene starts, whether the player's consent to personalised
// ads must be gathered, and shows the service's form for as long as the service says it is
// required. It works on its own: the ads manager neither waits for it nor is called by it.
class ConsentManager : public Engine::MonoBehaviour {
public:
    ConsentManager();
    ~ConsentManager() override;

    void RequestGoogleConsent();
    void OnConsentInfoUpdated(const std::optional<Sdk::Consent::FormError>& error);
    void LoadConsentForm();
    void OnLoadConsentForm(std::shared_ptr<Sdk::Consent::ConsentForm> form,
                           const std::optional<Sdk::Consent::FormError>& error);
    void OnShowForm(const std::optional<Sdk::Consent::FormError>& error);

    const std::shared_ptr<Sdk::Consent::ConsentForm>& Form() const { return _consentForm; }
    // A consent form this library asked to show has not been dismissed yet (main thread): no
    // app-open ad may cover it.
    static bool IsFormShowing() { return _formsShowing > 0; }

    static void Describe(Engine::TypeInfo<ConsentManager>&) {}

protected:
    void Start() override { RequestGoogleConsent(); }
    void Update() override;
    void OnDestroy() override { SetFormShowing(false); }

private:
    void SetFormShowing(bool showing) {
        if (showing == _formShowing) return;
        _formShowing = showing;
        _formsShowing += showing ? 1 : -1;
    }

    std::shared_ptr<Sdk::Consent::ConsentForm> _consentForm;
    bool _formShowing = false;
    static inline int _formsShowing = 0;
    // The service completes on its own thread; the completions wait here for the frame update.
    std::shared_ptr<Ads::MainThreadInbox> _inbox;
};

}  // namespace KestovaLib::Scripts

namespace KestovaLib::Social {

// The library's entry point for the platform's own rate-this-app prompt. This platform has none.
class RateAppManager {
public:
    static void ShowNativeRateAppDialog() {}
};

}  // namespace KestovaLib::Social
