#pragma once
// The simulated consent service. It runs on the ad network's scheduler (so its completions come on
// the same callback thread, after the same kind of latency, and `Advance` / `RunDue` of the network
// drive it in tests), draws its form on the network's overlay canvas, and keeps the user's answer
// in a small file of its own next to the game's save (never in the game's preference store): a new
// game's delete-all keeps it, and a restart does not ask again.
//
//     auto net = std::make_shared<Sdk::Ads::SimulatedAdNetwork>(settings);
//     auto consent = std::make_shared<Sdk::Consent::SimulatedConsentService>(net, consentSettings);
//     Sdk::Consent::ConsentService::Install(consent);
//
// The form (a modal dialog `ConsentForm` over everything) has `ConsentAcceptButton`,
// `ConsentDeclineButton` and `ConsentCloseButton`: either answer makes the status Obtained and keeps
// which one was chosen; the close control dismisses it and leaves the status Required.

#include <memory>
#include <optional>
#include <string>

#include "sdk/ads/SimulatedAdNetwork.h"
#include "sdk/consent/ConsentService.h"

namespace Sdk::Consent {

enum class Region { Eea, Other };
const char* ToString(Region region);  // "eea", "other"
std::optional<Region> ParseRegion(std::string_view text);

struct SimulatedConsentSettings {
    Region region = Region::Eea;
    // Where the answer is kept: a file path, or ":memory:" (kept for this run only).
    std::string storePath = ":memory:";
    std::string updateError;  // not empty: the information update fails with this text
    // The answer's TC string: our consent platform's registered id and version, and the vendor
    // list it is made from (assets/ads/vendor-list.json; empty: no string is made).
    int cmpId = 2;
    int cmpVersion = 1;
    std::string vendorListPath;

    // Reads the "consent" object of assets/ads/network.json (missing: defaults); bad data throws
    // Engine::DataError naming the file and the field.
    static SimulatedConsentSettings FromFile(const std::string& path);
    static SimulatedConsentSettings FromJson(const Engine::Json& doc, const std::string& file);
    // The store's file for a preference store at `prefsPath`: "<prefsPath>.consent.json", or
    // ":memory:" for an in-memory preference store.
    static std::string StorePathFor(const std::string& prefsPath);
};

struct ConsentState {
    ConsentStatus status = ConsentStatus::Unknown;
    ConsentChoice choice = ConsentChoice::None;
    Region region = Region::Eea;
    bool formAvailable = false;
    bool formShowing = false;
    bool stored = false;   // the answer is kept (false when its file could not be written)
    std::string tcString;  // the answer as a TC string; empty without an answer
    bool gdprApplies = false;
};

class SimulatedConsentService final : public ConsentService {
public:
    SimulatedConsentService(std::shared_ptr<Ads::SimulatedAdNetwork> network,
                            SimulatedConsentSettings settings);
    ~SimulatedConsentService() override;

    void SetRegion(Region region);           // from the next information update on
    void SetUpdateError(std::string error);  // empty: updates succeed
    ConsentState State() const;

    // What a player's taps on the form do (also called by the on-screen buttons).
    bool TapAccept();
    bool TapDecline();
    bool TapClose();

    // ConsentService
    void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, UpdateCallback done) override;
    ConsentStatus GetConsentStatus() const override;
    bool IsConsentFormAvailable() const override;
    void LoadConsentForm(FormLoadCallback done) override;
    ConsentChoice GetConsentChoice() const override;
    bool CanRequestAds() const override;
    void Reset() override;
    std::string TcString() const override;
    bool GdprApplies() const override;
    // Moves on whenever the TC string or the region changes: a frame may compare it for nothing.
    std::uint64_t SignalGeneration() const;

    struct Impl;

private:
    std::shared_ptr<Impl> _impl;
};

}  // namespace Sdk::Consent
