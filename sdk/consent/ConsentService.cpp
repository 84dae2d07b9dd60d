#include "sdk/consent/ConsentService.h"

#include <fmt/format.h>
#include <mutex>

namespace Sdk::Consent {

const char* ToString(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown:
            return "Unknown";
        case ConsentStatus::Required:
            return "Required";
        case ConsentStatus::NotRequired:
            return "NotRequired";
        case ConsentStatus::Obtained:
            return "Obtained";
    }
    return "Unknown";
}

const char* ToString(ConsentChoice choice) {
    switch (choice) {
        case ConsentChoice::None:
            return "None";
        case ConsentChoice::Accepted:
            return "Accepted";
        case ConsentChoice::Declined:
            return "Declined";
    }
    return "None";
}

std::string FormError::ToString() const { return fmt::format("Code: {}, Message: {}", _code, _message); }

namespace {

class NullService final : public ConsentService {
public:
    void RequestConsentInfoUpdate(const ConsentRequestParameters&, UpdateCallback) override {}
    ConsentStatus GetConsentStatus() const override { return ConsentStatus::Unknown; }
    bool IsConsentFormAvailable() const override { return false; }
    void LoadConsentForm(FormLoadCallback) override {}
    ConsentChoice GetConsentChoice() const override { return ConsentChoice::None; }
    bool CanRequestAds() const override { return false; }
    void Reset() override {}
};

std::mutex g_mutex;
std::shared_ptr<ConsentService> g_installed;

ConsentService& NullInstance() {
    static NullService null;
    return null;
}

}  // namespace

ConsentService& ConsentService::Instance() {
    std::lock_guard lock(g_mutex);
    return g_installed ? *g_installed : NullInstance();
}

std::shared_ptr<ConsentService> ConsentService::Installed() {
    std::lock_guard lock(g_mutex);
    return g_installed;
}

void ConsentService::Install(std::shared_ptr<ConsentService> service) {
    std::shared_ptr<ConsentService> old;
    {
        std::lock_guard lock(g_mutex);
        old = std::move(g_installed);
        g_installed = std::move(service);
    }
}

}  // namespace Sdk::Consent
