#include "lib/ads/ConsentManager.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "lib/ads/internal/MainThreadInbox.h"

namespace KestovaLib::Scripts {

ConsentManager::ConsentManager() : _inbox(Ads::MainThreadInbox::Make()) {}
ConsentManager::~ConsentManager() = default;

void ConsentManager::Update() { _inbox->Drain(); }

using Engine::Log;

namespace {
std::string Text(const std::optional<Sdk::Consent::FormError>& error) {
    return error ? error->ToString() : "";
}
}  // namespace

void ConsentManager::RequestGoogleConsent() {
    Sdk::Consent::ConsentRequestParameters parameters;
    parameters.TagForUnderAgeOfConsent = false;
    Log::Info("consent update");
    Sdk::Consent::ConsentService::Instance().RequestConsentInfoUpdate(
        parameters, [inbox = _inbox, this](std::optional<Sdk::Consent::FormError> error) {
            inbox->Post([this, error = std::move(error)] { OnConsentInfoUpdated(error); });
        });
}

void ConsentManager::OnConsentInfoUpdated(const std::optional<Sdk::Consent::FormError>& error) {
    Log::Info("on consent info updated " + Text(error));
    if (error) {
        Log::Error(error->ToString());
        return;
    }
    const bool available = Sdk::Consent::ConsentService::Instance().IsConsentFormAvailable();
    Log::Info(fmt::format("is consent available {}", available ? "True" : "False"));
    if (available) LoadConsentForm();
}

void ConsentManager::LoadConsentForm() {
    Sdk::Consent::ConsentService::Instance().LoadConsentForm(
        [inbox = _inbox, this](std::shared_ptr<Sdk::Consent::ConsentForm> form,
                               std::optional<Sdk::Consent::FormError> error) {
            inbox->Post([this, form = std::move(form), error = std::move(error)]() mutable {
                OnLoadConsentForm(std::move(form), error);
            });
        });
}

void ConsentManager::OnLoadConsentForm(std::shared_ptr<Sdk::Consent::ConsentForm> form,
                                       const std::optional<Sdk::Consent::FormError>& error) {
    Log::Info(fmt::format("on load consent form {} {}", form ? form->ToString() : "", Text(error)));
    if (error) {
        Log::Error(error->ToString());
        return;
    }
    _consentForm = std::move(form);
    const Sdk::Consent::ConsentStatus status = Sdk::Consent::ConsentService::Instance().GetConsentStatus();
    Log::Info(std::string("consent status ") + Sdk::Consent::ToString(status));
    if (status == Sdk::Consent::ConsentStatus::Required && _consentForm) {
        SetFormShowing(true);
        _consentForm->Show([inbox = _inbox, this](std::optional<Sdk::Consent::FormError> showError) {
            inbox->Post([this, showError = std::move(showError)] { OnShowForm(showError); });
        });
    }
}

void ConsentManager::OnShowForm(const std::optional<Sdk::Consent::FormError>& error) {
    Log::Info("on show consent form " + Text(error));
    SetFormShowing(false);
    if (error) {
        Log::Error(error->ToString());
        return;
    }
    LoadConsentForm();
}

}  // namespace KestovaLib::Scripts
