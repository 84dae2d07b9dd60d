#include "sdk/consent/SimulatedConsentService.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Time.h"
#include "sdk/consent/SimulatedConsentStore.h"
#include "sdk/consent/TcString.h"
#include "sdk/sim/HouseAds.h"
#include "sdk/sim/OverlayKit.h"

namespace Sdk::Consent {

const char* ToString(Region region) { return region == Region::Eea ? "eea" : "other"; }

std::optional<Region> ParseRegion(std::string_view text) {
    if (text == "eea") return Region::Eea;
    if (text == "other") return Region::Other;
    return std::nullopt;
}

SimulatedConsentSettings SimulatedConsentSettings::FromFile(const std::string& path) {
    if (path.empty() || !std::filesystem::exists(path)) return {};
    return FromJson(Sim::ReadJsonFile(path), std::filesystem::path(path).filename().string());
}

SimulatedConsentSettings SimulatedConsentSettings::FromJson(const Engine::Json& doc,
                                                            const std::string& file) {
    SimulatedConsentSettings s;
    if (!doc.is_object() || !doc.contains("consent")) return s;
    const auto& c = doc["consent"];
    if (!c.is_object()) throw Engine::DataError(file + ": consent: expected an object");
    for (auto it = c.begin(); it != c.end(); ++it) {
        if (it.key() == "region") {
            auto r = it.value().is_string() ? ParseRegion(it.value().get<std::string>()) : std::nullopt;
            if (!r) throw Engine::DataError(file + ": consent.region: expected \"eea\" or \"other\"");
            s.region = *r;
        } else if (it.key() == "error") {
            if (!it.value().is_string()) throw Engine::DataError(file + ": consent.error: expected a text");
            s.updateError = it.value().get<std::string>();
        } else if (it.key() == "cmpId" || it.key() == "cmpVersion") {
            // Twelve bits each in the TC string; an id of 0 or 1 is not a registered platform's.
            const int lo = it.key() == "cmpId" ? 2 : 0;
            if (!it.value().is_number_integer() || it.value().get<std::int64_t>() < lo ||
                it.value().get<std::int64_t>() > 4095)
                throw Engine::DataError(file + ": consent." + it.key() + ": expected a whole number from " +
                                        std::to_string(lo) + " to 4095");
            (it.key() == "cmpId" ? s.cmpId : s.cmpVersion) = it.value().get<int>();
        } else {
            throw Engine::DataError(file + ": consent." + it.key() +
                                    ": unknown setting (region, error, cmpId, cmpVersion)");
        }
    }
    return s;
}

std::string SimulatedConsentSettings::StorePathFor(const std::string& prefsPath) {
    if (prefsPath.empty() || prefsPath == ":memory:") return ":memory:";
    return prefsPath + ".consent.json";
}

// ---- the service -----------------------------------------------------------------------------

class SimForm;

struct SimulatedConsentService::Impl : std::enable_shared_from_this<Impl> {
    std::shared_ptr<Ads::SimulatedAdNetwork> net;
    mutable std::mutex m;
    SimulatedConsentSettings settings;
    ConsentStatus status = ConsentStatus::Unknown;
    ConsentChoice choice = ConsentChoice::None;
    bool formAvailable = false;
    bool formShowing = false;
    std::function<void(std::optional<FormError>)> pendingDismiss;
    std::uint64_t key = 0;
    int forms = 0;

    bool stored = false;  // the answer on record is kept in its file (or, in memory, for this run)

    // The answer as the standard signal, made when it is given and kept with it.
    std::optional<VendorList> vendors;
    Engine::Json tcf = Engine::Json::object();
    std::atomic<std::uint64_t> signalGeneration{1};

    std::string TcStringLocked() const {
        const auto it = tcf.find("IABTCF_TCString");
        return it != tcf.end() && it->is_string() ? it->get<std::string>() : std::string();
    }
    // `language`: the form's, two letters. Nothing without a vendor list.
    void MakeSignalLocked(const std::string& language) {
        ++signalGeneration;
        tcf = Engine::Json::object();
        if (!vendors || choice == ConsentChoice::None) return;
        const TcModel model = ModelForAnswer(choice == ConsentChoice::Accepted, *vendors, settings.cmpId,
                                             settings.cmpVersion, language, Engine::Time::UtcNowMs());
        tcf = TcfKeyValues(model, EncodeTcString(model), settings.region == Region::Eea);
    }
    void LoadStoreLocked() {
        if (auto answer = LoadAnswer(settings.storePath)) {
            choice = answer->choice;
            status = ConsentStatus::Obtained;
            stored = true;
            tcf = *answer->tcf;
            // An answer kept before the signal was: made now, from the answer as it stands.
            if (TcStringLocked().empty()) MakeSignalLocked("EN");
        }
    }
    void SaveStoreLocked() {
        if (choice == ConsentChoice::None)
            stored = !ForgetAnswer(settings.storePath);  // one left behind still answers next time
        else
            stored = SaveAnswer(settings.storePath, {choice, tcf});
    }

    void Answer(ConsentChoice answer);  // main thread: a tap on the form
};

class SimForm final : public ConsentForm {
public:
    SimForm(std::shared_ptr<SimulatedConsentService::Impl> impl, int number)
        : _impl(std::move(impl)), _number(number) {}
    void Show(std::function<void(std::optional<FormError>)> onDismissed) override {
        auto impl = _impl;
        std::unique_lock lock(impl->m);
        std::optional<FormError> error;
        if (_shown)
            error = FormError(FormError::InvalidOperation, "The form has already been shown.");
        else if (impl->formShowing)
            error = FormError(FormError::InvalidOperation, "Another form is on screen.");
        if (error) {
            lock.unlock();
            impl->net->Schedule(
                [onDismissed, e = *error] {
                    if (onDismissed) onDismissed(e);
                },
                impl->net->DrawLatency(), impl->key);
            return;
        }
        _shown = true;
        impl->formShowing = true;
        impl->pendingDismiss = std::move(onDismissed);
        lock.unlock();
        std::weak_ptr<SimulatedConsentService::Impl> weak = impl;
        auto* net = impl->net.get();
        impl->net->PostMain([weak, net] {
            auto i = weak.lock();
            if (!i) return;
            {
                std::lock_guard l(i->m);
                if (!i->formShowing) return;
            }
            net->Overlay().ShowConsentForm(
                net->Content(),
                [weak] {
                    if (auto s = weak.lock()) s->Answer(ConsentChoice::Accepted);
                },
                [weak] {
                    if (auto s = weak.lock()) s->Answer(ConsentChoice::Declined);
                },
                [weak] {
                    if (auto s = weak.lock()) s->Answer(ConsentChoice::None);
                });
        });
    }
    std::string ToString() const override { return "ConsentForm#" + std::to_string(_number); }

private:
    std::shared_ptr<SimulatedConsentService::Impl> _impl;
    int _number;
    bool _shown = false;  // guarded by the service's mutex
};

void SimulatedConsentService::Impl::Answer(ConsentChoice answer) {
    std::function<void(std::optional<FormError>)> done;
    std::string language = net->Language();  // the form's: en, es, ru
    for (char& c : language) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    {
        std::lock_guard lock(m);
        if (!formShowing) return;
        formShowing = false;
        if (answer != ConsentChoice::None) {
            choice = answer;
            status = ConsentStatus::Obtained;
            MakeSignalLocked(language);
            SaveStoreLocked();
        }
        done = std::move(pendingDismiss);
    }
    // The form goes at the next step: the tap that answered it is still being handled.
    auto* n = net.get();
    net->PostMain([n] { n->Overlay().HideConsentForm(); });
    net->Schedule(
        [done] {
            if (done) done(std::nullopt);
        },
        net->DrawLatency(), key);
}

SimulatedConsentService::SimulatedConsentService(std::shared_ptr<Ads::SimulatedAdNetwork> network,
                                                 SimulatedConsentSettings settings)
    : _impl(std::make_shared<Impl>()) {
    _impl->net = std::move(network);
    _impl->settings = std::move(settings);
    _impl->key = _impl->net->NewOrderKey();
    if (!_impl->settings.vendorListPath.empty())
        _impl->vendors = VendorList::FromFile(_impl->settings.vendorListPath);
    std::lock_guard lock(_impl->m);
    _impl->LoadStoreLocked();
}

SimulatedConsentService::~SimulatedConsentService() = default;

void SimulatedConsentService::SetRegion(Region region) {
    std::lock_guard lock(_impl->m);
    _impl->settings.region = region;
    ++_impl->signalGeneration;
}

void SimulatedConsentService::SetUpdateError(std::string error) {
    std::lock_guard lock(_impl->m);
    _impl->settings.updateError = std::move(error);
}

ConsentState SimulatedConsentService::State() const {
    std::lock_guard lock(_impl->m);
    return {
        _impl->status,      _impl->choice, _impl->settings.region,  _impl->formAvailable,
        _impl->formShowing, _impl->stored, _impl->TcStringLocked(), _impl->settings.region == Region::Eea};
}

bool SimulatedConsentService::TapAccept() {
    if (!State().formShowing) return false;
    _impl->Answer(ConsentChoice::Accepted);
    return true;
}
bool SimulatedConsentService::TapDecline() {
    if (!State().formShowing) return false;
    _impl->Answer(ConsentChoice::Declined);
    return true;
}
bool SimulatedConsentService::TapClose() {
    if (!State().formShowing) return false;
    _impl->Answer(ConsentChoice::None);
    return true;
}

void SimulatedConsentService::RequestConsentInfoUpdate(const ConsentRequestParameters&, UpdateCallback done) {
    // The tasks hold the service weakly: a service dropped with answers pending is not kept alive
    // by the network's queue (nor the network by it).
    std::weak_ptr<Impl> weak = _impl;
    _impl->net->Schedule(
        [weak, done = std::move(done)] {
            auto impl = weak.lock();
            if (!impl) return;
            std::optional<FormError> error;
            {
                std::lock_guard lock(impl->m);
                if (!impl->settings.updateError.empty()) {
                    error = FormError(FormError::Network, impl->settings.updateError);
                } else {
                    const bool eea = impl->settings.region == Region::Eea;
                    impl->formAvailable = eea;
                    if (impl->choice != ConsentChoice::None)
                        impl->status = ConsentStatus::Obtained;
                    else
                        impl->status = eea ? ConsentStatus::Required : ConsentStatus::NotRequired;
                }
            }
            if (done) done(error);
        },
        _impl->net->DrawLatency(), _impl->key);
}

ConsentStatus SimulatedConsentService::GetConsentStatus() const {
    std::lock_guard lock(_impl->m);
    return _impl->status;
}

bool SimulatedConsentService::IsConsentFormAvailable() const {
    std::lock_guard lock(_impl->m);
    return _impl->formAvailable;
}

void SimulatedConsentService::LoadConsentForm(FormLoadCallback done) {
    std::weak_ptr<Impl> weak = _impl;
    _impl->net->Schedule(
        [weak, done = std::move(done)] {
            auto impl = weak.lock();
            if (!impl) return;
            std::shared_ptr<ConsentForm> form;
            std::optional<FormError> error;
            {
                std::lock_guard lock(impl->m);
                if (!impl->formAvailable)
                    error = FormError(FormError::InvalidOperation, "No form is available.");
                else
                    form = std::make_shared<SimForm>(impl, ++impl->forms);
            }
            if (done) done(form, error);
        },
        _impl->net->DrawLatency(), _impl->key);
}

ConsentChoice SimulatedConsentService::GetConsentChoice() const {
    std::lock_guard lock(_impl->m);
    return _impl->choice;
}

bool SimulatedConsentService::CanRequestAds() const {
    std::lock_guard lock(_impl->m);
    return _impl->status == ConsentStatus::Obtained || _impl->status == ConsentStatus::NotRequired;
}

void SimulatedConsentService::Reset() {
    std::lock_guard lock(_impl->m);
    _impl->choice = ConsentChoice::None;
    _impl->status = ConsentStatus::Unknown;
    _impl->formAvailable = false;
    _impl->tcf = Engine::Json::object();  // the string goes with the answer
    ++_impl->signalGeneration;
    _impl->SaveStoreLocked();
}

std::uint64_t SimulatedConsentService::SignalGeneration() const { return _impl->signalGeneration.load(); }

std::string SimulatedConsentService::TcString() const {
    std::lock_guard lock(_impl->m);
    return _impl->TcStringLocked();
}

bool SimulatedConsentService::GdprApplies() const {
    std::lock_guard lock(_impl->m);
    return _impl->settings.region == Region::Eea;
}

}  // namespace Sdk::Consent
