// The consent answer as a TC string: the encoder against strings the framework's own encoder
// wrote for the same answers, the answers the consent service makes and keeps, and the vendor list
// they are made from.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "engine/Time.h"
#include "sdk/consent/SimulatedConsentService.h"
#include "sdk/consent/SimulatedConsentStore.h"
#include "sdk/consent/TcString.h"
#include "tests/support/TempDir.h"

using namespace Sdk::Consent;

namespace {

std::set<int> Span(int from, int to) {
    std::set<int> s;
    for (int i = from; i <= to; ++i) s.insert(i);
    return s;
}

constexpr std::int64_t kChristmas2026 = 1798156800000;  // 2026-12-25 00:00 UTC

VendorList OurList() {
    VendorList l;
    l.vendorListVersion = 1;
    l.tcfPolicyVersion = 4;
    l.vendorId = 3019;
    l.vendorName = "Kestova Ad Network";
    l.purposes = {1, 2, 3, 4, 7, 9, 10};
    return l;
}

// The expected strings come from the framework's reference encoder (@iabtechlabtcf/core 1.5.21)
// given the same fields.
TEST(TcString, WritesWhatTheFrameworksOwnEncoderWrites) {
    struct Case {
        const char* name;
        TcModel model;
        const char* expected;
    };
    TcModel wide;
    wide.createdMs = 1738342980000;      // 2025-01-31 17:03 UTC
    wide.lastUpdatedMs = 1780362120000;  // 2026-06-02 01:02 UTC
    wide.cmpId = 300;
    wide.cmpVersion = 7;
    wide.consentScreen = 3;
    wide.consentLanguage = "DE";
    wide.vendorListVersion = 150;
    wide.specialFeatureOptins = {1, 2};
    wide.purposeConsents = {1, 2, 3, 4, 7, 9, 10, 11};
    wide.purposeLegitimateInterests = {2, 7, 8};
    wide.purposeOneTreatment = true;
    wide.publisherCountryCode = "ES";
    wide.vendorConsents = {1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144};  // ranges are shorter here
    wide.vendorLegitimateInterests = Span(40, 60);
    wide.vendorLegitimateInterests.insert(2);
    wide.vendorsDisclosed = Span(1, 200);
    wide.publisherConsents = {1, 3};
    wide.publisherLegitimateInterests = {2};
    const Case cases[] = {
        {"accepted, in Russian", ModelForAnswer(true, OurList(), 4093, 1, "RU", kChristmas2026 + 3600 * 1000),
         "CQvyPQAQvyPQA_9ABBRUABEgAPLAAAAAAAAAXlwAQXlgAAAA.IXlwAQXlgAAA.YAAAAAAAAAAA"},
        {"every field and both vendor encodings", wide,
         "CQMIhaoQlLbNQEsAHDDECWEsAPLgAEMAAIiQBIOkICABAAAIAAAAAgAAAAAAAAQA8gBAACgBQAHgAAAA.IBkQAYAAgGQA."
         "dAAACAAAAAAA"},
    };
    for (const Case& c : cases) EXPECT_EQ(EncodeTcString(c.model), c.expected) << c.name;
}

TEST(TcString, DecliningRefusesEveryPurposeAndStillNamesTheVendor) {
    const TcModel m = ModelForAnswer(false, OurList(), 4093, 1, "ES", kChristmas2026 + 5);
    EXPECT_TRUE(m.purposeConsents.empty());
    EXPECT_TRUE(m.purposeLegitimateInterests.empty());
    EXPECT_TRUE(m.vendorConsents.empty());
    EXPECT_TRUE(m.specialFeatureOptins.empty());
    EXPECT_EQ(m.vendorsDisclosed, std::set<int>{3019});
    EXPECT_EQ(m.createdMs, kChristmas2026);  // the day, not the moment
    const Engine::Json kv = TcfKeyValues(m, EncodeTcString(m), true);
    EXPECT_EQ(kv["IABTCF_PurposeConsents"], "00000000000");
    EXPECT_EQ(kv["IABTCF_VendorConsents"], "");
    EXPECT_EQ(kv["IABTCF_gdprApplies"], 1);
    EXPECT_EQ(kv["IABTCF_CmpSdkID"], 4093);
    EXPECT_EQ(kv["IABTCF_TCString"], EncodeTcString(m));
}

TEST(TcString, ValuesTheFieldsCannotHoldAreRefused) {
    struct Case {
        const char* name;
        void (*spoil)(TcModel&);
    };
    const Case cases[] = {
        {"a 13-bit platform id", [](TcModel& m) { m.cmpId = 4096; }},
        {"a language that is not two letters", [](TcModel& m) { m.consentLanguage = "english"; }},
        {"a lower-case country", [](TcModel& m) { m.publisherCountryCode = "es"; }},
        {"purpose 25", [](TcModel& m) { m.purposeConsents = {25}; }},
        {"vendor 0", [](TcModel& m) { m.vendorConsents = {0}; }},
    };
    for (const Case& c : cases) {
        TcModel m;
        c.spoil(m);
        EXPECT_THROW(EncodeTcString(m), std::invalid_argument) << c.name;
    }
}

TEST(VendorListFile, TheGamesListReadsAndBadListsNameTheirField) {
    const VendorList ours = VendorList::FromFile(std::string(SC_ASSETS_DIR) + "/ads/vendor-list.json");
    EXPECT_EQ(ours.tcfPolicyVersion, 4);
    EXPECT_FALSE(ours.purposes.empty());

    Engine::Testing::TempDir dir;
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {R"({"tcfPolicyVersion": 4, "vendor": {"id": 7, "name": "A"}})", "vendorListVersion: missing"},
        {R"({"vendorListVersion": 1, "tcfPolicyVersion": 4, "vendor": {"id": 70000, "name": "A"}})",
         "vendor.id: expected"},
        {R"({"vendorListVersion": 1, "tcfPolicyVersion": 4, "vendor": {"id": 7, "name": "A", "purposes": [1, 25]}})",
         "vendor.purposes[1]"},
        {R"({"vendorListVersion": 1, "tcfPolicyVersion": 4, "vendor": {"id": 7, "name": "A", "purposes": [2], "legIntPurposes": [2]}})",
         "vendor.legIntPurposes"},
        {R"({"vendorListVersion": 1, "tcfPolicyVersion": 4, "vendors": {}})", "vendors: unknown field"},
    };
    for (const Case& c : cases) {
        const std::string path = dir.Path() + "/vendor-list.json";
        std::ofstream(path) << c.text;
        try {
            VendorList::FromFile(path);
            ADD_FAILURE() << c.text;
        } catch (const Engine::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("vendor-list.json: ") + c.error),
                      std::string::npos)
                << e.what();
        }
    }
    EXPECT_THROW(VendorList::FromFile(dir.Path() + "/none.json"), Engine::DataError);
}

// The service: an answer makes its string, which is kept with it across a restart and forgotten
// with it by a reset.
struct Service {
    std::shared_ptr<Sdk::Ads::SimulatedAdNetwork> net;
    std::shared_ptr<SimulatedConsentService> consent;
    explicit Service(const std::string& store) {
        Sdk::Ads::SimulatedAdSettings s;
        s.thread = Sdk::Ads::CallbackThread::Manual;
        s.latencyMin = s.latencyMax = 0.5;
        net = std::make_shared<Sdk::Ads::SimulatedAdNetwork>(s);
        SimulatedConsentSettings c{Region::Eea, store, ""};
        c.cmpId = 300;
        c.cmpVersion = 2;
        c.vendorListPath = std::string(SC_ASSETS_DIR) + "/ads/vendor-list.json";
        consent = std::make_shared<SimulatedConsentService>(net, c);
    }
    void Answer(bool accept) {
        consent->RequestConsentInfoUpdate({}, nullptr);
        net->Advance(1);
        std::shared_ptr<ConsentForm> form;
        consent->LoadConsentForm([&](auto f, auto) { form = f; });
        net->Advance(1);
        ASSERT_TRUE(form);
        form->Show(nullptr);
        net->MainThreadStep();
        ASSERT_TRUE(accept ? consent->TapAccept() : consent->TapDecline());
        net->Advance(1);
    }
};

TEST(ConsentSignal, AnAnswerMakesItsStringWhichIsKeptWithItAndForgottenWithIt) {
    Engine::Testing::TempDir dir;
    const std::string store = dir.Path() + "/prefs.consent.json";
    std::string accepted;
    {
        Service s(store);
        EXPECT_EQ(s.consent->TcString(), "");
        EXPECT_TRUE(s.consent->GdprApplies());
        s.Answer(true);
        accepted = s.consent->TcString();
        ASSERT_FALSE(accepted.empty());
        EXPECT_EQ(s.consent->State().tcString, accepted);
    }
    const auto kept = LoadAnswer(store);
    ASSERT_TRUE(kept);
    EXPECT_EQ((*kept->tcf)["IABTCF_TCString"], accepted);
    EXPECT_EQ((*kept->tcf)["IABTCF_CmpSdkID"], 300);
    EXPECT_EQ((*kept->tcf)["IABTCF_PurposeConsents"], "11110010110");
    {
        Service s(store);  // a restart reads it back as it was
        EXPECT_EQ(s.consent->TcString(), accepted);
        s.consent->Reset();
        EXPECT_EQ(s.consent->TcString(), "");
        EXPECT_FALSE(std::filesystem::exists(store));
        s.Answer(false);
        EXPECT_NE(s.consent->TcString(), "");
        EXPECT_NE(s.consent->TcString(), accepted);
        EXPECT_EQ((*LoadAnswer(store)->tcf)["IABTCF_PurposeConsents"], "00000000000");
    }
}

TEST(ConsentSignal, AKeptStringThatIsNotOneIsNotRead) {
    EXPECT_THROW(DecodeAnswer(R"({"choice": "Accepted", "IABTCF_TCString": "<script>"})"), Engine::DataError);
    EXPECT_THROW(DecodeAnswer(R"({"choice": "Accepted", "IABTCF_gdprApplies": [1]})"), Engine::DataError);
    const StoredAnswer older = DecodeAnswer(R"({"choice": "Declined"})");
    EXPECT_TRUE(older.tcf->empty());
}

}  // namespace
