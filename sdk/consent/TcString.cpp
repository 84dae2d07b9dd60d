#include "sdk/consent/TcString.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/Log.h"
#include "sdk/sim/HouseAds.h"

namespace Sdk::Consent {

namespace {

// The string is written bit by bit, most significant first, as the framework lays it out.
class Bits {
public:
    void Int(std::int64_t value, int width, const char* field) {
        if (value < 0 || (width < 63 && value >= (std::int64_t{1} << width)))
            throw std::invalid_argument(std::string("TC string: ") + field + " does not fit in " +
                                        std::to_string(width) + " bits");
        for (int i = width - 1; i >= 0; --i) _bits.push_back(((value >> i) & 1) != 0);
    }
    void Bool(bool b) { _bits.push_back(b); }
    // A fixed field of `width` flags: flag n (1-based) for id n.
    void Fixed(const std::set<int>& ids, int width, const char* field) {
        for (int id : ids)
            if (id < 1 || id > width)
                throw std::invalid_argument(std::string("TC string: ") + field + " holds id " +
                                            std::to_string(id) + ", outside 1.." + std::to_string(width));
        for (int n = 1; n <= width; ++n) Bool(ids.count(n) != 0);
    }
    void Letters(const std::string& two, const char* field) {
        if (two.size() != 2 || two[0] < 'A' || two[0] > 'Z' || two[1] < 'A' || two[1] > 'Z')
            throw std::invalid_argument(std::string("TC string: ") + field + " must be two letters A-Z");
        Int(two[0] - 'A', 6, field);
        Int(two[1] - 'A', 6, field);
    }
    // A vendor list: a bit field or ranges, whichever is shorter (ranges only above 45 ids, as
    // the framework's own encoder does, so both write the same string).
    void Vendors(const std::set<int>& ids, const char* field) {
        const int maxId = ids.empty() ? 0 : *ids.rbegin();
        if (!ids.empty() && (*ids.begin() < 1 || maxId > 65535))
            throw std::invalid_argument(std::string("TC string: ") + field + " holds an id outside 1..65535");
        std::vector<std::pair<int, int>> ranges;
        for (int id : ids) {
            if (!ranges.empty() && ranges.back().second + 1 == id)
                ranges.back().second = id;
            else
                ranges.emplace_back(id, id);
        }
        // The framework's encoder weighs the two the way it builds them: each range's start and
        // end as they come, the last id not counted, and a single id one bit short. Weighed the
        // same way, the choice and so the string are the same.
        std::int64_t cost = 16 + 1 + 12;
        bool inRange = false;
        for (int id : ids) {
            if (id == maxId) break;
            const bool next = ids.count(id + 1) != 0;
            if (next && !inRange) {
                inRange = true;
                cost += 1 + 16;
            } else if (!next) {
                inRange = false;
                cost += 16;
            }
        }
        Int(maxId, 16, field);
        const bool useRanges = maxId > 45 && cost < 16 + 1 + maxId;
        Bool(useRanges);
        if (!useRanges) {
            for (int n = 1; n <= maxId; ++n) Bool(ids.count(n) != 0);
            return;
        }
        Int(static_cast<std::int64_t>(ranges.size()), 12, field);
        for (const auto& r : ranges) {
            Bool(r.first != r.second);
            Int(r.first, 16, field);
            if (r.first != r.second) Int(r.second, 16, field);
        }
    }
    // Base64url without padding, the bits first filled with zeros to a whole number of 24.
    std::string Base64Url() const {
        static constexpr char kDict[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
        std::vector<bool> b = _bits;
        while (b.size() % 24 != 0) b.push_back(false);
        std::string out;
        out.reserve(b.size() / 6);
        for (std::size_t i = 0; i < b.size(); i += 6) {
            int v = 0;
            for (std::size_t k = 0; k < 6; ++k) v = (v << 1) | (b[i + k] ? 1 : 0);
            out.push_back(kDict[v]);
        }
        return out;
    }

private:
    std::vector<bool> _bits;
};

// Dates are counted in deciseconds since the epoch.
std::int64_t Deciseconds(std::int64_t ms) { return ms < 0 ? 0 : (ms + 50) / 100; }

// The start of the day (UTC) of `ms`: an answer keeps only its day, so the string does not tell
// when in the day the player answered.
std::int64_t DayStartMs(std::int64_t ms) {
    constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;
    return ms < 0 ? 0 : ms / kDayMs * kDayMs;
}

std::string Flags(const std::set<int>& ids, int count) {
    std::string s;
    for (int n = 1; n <= count; ++n) s.push_back(ids.count(n) ? '1' : '0');
    return s;
}

[[noreturn]] void Bad(const std::string& file, const std::string& field, const std::string& what) {
    throw Engine::DataError(file + ": " + field + ": " + what);
}

int ReadInt(const Engine::Json& doc, const char* key, int lo, int hi, const std::string& file,
            const std::string& at) {
    const std::string field = at.empty() ? key : at + "." + key;
    if (!doc.contains(key)) Bad(file, field, "missing");
    const auto& v = doc[key];
    if (!v.is_number_integer() || v.get<std::int64_t>() < lo || v.get<std::int64_t>() > hi)
        Bad(file, field, "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return v.get<int>();
}

std::vector<int> ReadIds(const Engine::Json& doc, const char* key, int hi, const std::string& file,
                         const std::string& at) {
    const std::string field = at + "." + key;
    if (!doc.contains(key)) return {};
    const auto& v = doc[key];
    if (!v.is_array()) Bad(file, field, "expected a list of ids");
    std::vector<int> out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number_integer() || v[i].get<std::int64_t>() < 1 || v[i].get<std::int64_t>() > hi)
            Bad(file, field + "[" + std::to_string(i) + "]",
                "expected a whole number from 1 to " + std::to_string(hi));
        out.push_back(v[i].get<int>());
    }
    return out;
}

}  // namespace

VendorList VendorList::FromFile(const std::string& path) {
    const std::string file = std::filesystem::path(path).filename().string();
    if (!std::filesystem::exists(path)) Bad(file, "(top)", "missing (the consent string's vendor list)");
    const Engine::Json doc = Sim::ReadJsonFile(path);
    if (!doc.is_object()) Bad(file, "(top)", "expected an object");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "vendorListVersion" && it.key() != "tcfPolicyVersion" && it.key() != "vendor")
            Bad(file, it.key(), "unknown field (vendorListVersion, tcfPolicyVersion, vendor)");
    VendorList list;
    list.vendorListVersion = ReadInt(doc, "vendorListVersion", 1, 4095, file, "");
    list.tcfPolicyVersion = ReadInt(doc, "tcfPolicyVersion", 2, 63, file, "");
    if (!doc.contains("vendor") || !doc["vendor"].is_object()) Bad(file, "vendor", "expected an object");
    const auto& v = doc["vendor"];
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it.key() != "id" && it.key() != "name" && it.key() != "purposes" &&
            it.key() != "legIntPurposes" && it.key() != "specialFeatures")
            Bad(file, "vendor." + it.key(),
                "unknown field (id, name, purposes, legIntPurposes, specialFeatures)");
    list.vendorId = ReadInt(v, "id", 1, 65535, file, "vendor");
    if (!v.contains("name") || !v["name"].is_string() || v["name"].get<std::string>().empty())
        Bad(file, "vendor.name", "expected a text");
    list.vendorName = v["name"].get<std::string>();
    list.purposes = ReadIds(v, "purposes", 24, file, "vendor");
    list.legIntPurposes = ReadIds(v, "legIntPurposes", 24, file, "vendor");
    list.specialFeatures = ReadIds(v, "specialFeatures", 12, file, "vendor");
    for (int p : list.legIntPurposes)
        for (int q : list.purposes)
            if (p == q)
                Bad(file, "vendor.legIntPurposes",
                    "purpose " + std::to_string(p) + " is also asked by consent");
    return list;
}

std::string EncodeTcString(const TcModel& m) {
    Bits core;
    core.Int(2, 6, "version");
    core.Int(Deciseconds(m.createdMs), 36, "created");
    core.Int(Deciseconds(m.lastUpdatedMs), 36, "lastUpdated");
    core.Int(m.cmpId, 12, "cmpId");
    core.Int(m.cmpVersion, 12, "cmpVersion");
    core.Int(m.consentScreen, 6, "consentScreen");
    core.Letters(m.consentLanguage, "consentLanguage");
    core.Int(m.vendorListVersion, 12, "vendorListVersion");
    core.Int(m.policyVersion, 6, "policyVersion");
    core.Bool(m.isServiceSpecific);
    core.Bool(m.useNonStandardTexts);
    core.Fixed(m.specialFeatureOptins, 12, "specialFeatureOptins");
    core.Fixed(m.purposeConsents, 24, "purposeConsents");
    core.Fixed(m.purposeLegitimateInterests, 24, "purposeLegitimateInterests");
    core.Bool(m.purposeOneTreatment);
    core.Letters(m.publisherCountryCode, "publisherCountryCode");
    core.Vendors(m.vendorConsents, "vendorConsents");
    core.Vendors(m.vendorLegitimateInterests, "vendorLegitimateInterests");
    core.Int(0, 12, "publisherRestrictions");  // none

    Bits disclosed;
    disclosed.Int(1, 3, "segmentType");
    disclosed.Vendors(m.vendorsDisclosed, "vendorsDisclosed");

    Bits publisher;
    publisher.Int(3, 3, "segmentType");
    publisher.Fixed(m.publisherConsents, 24, "publisherConsents");
    publisher.Fixed(m.publisherLegitimateInterests, 24, "publisherLegitimateInterests");
    publisher.Int(0, 6, "numCustomPurposes");  // none

    return core.Base64Url() + "." + disclosed.Base64Url() + "." + publisher.Base64Url();
}

TcModel ModelForAnswer(bool accepted, const VendorList& list, int cmpId, int cmpVersion,
                       const std::string& language, std::int64_t nowMs) {
    TcModel m;
    m.createdMs = m.lastUpdatedMs = DayStartMs(nowMs);
    m.cmpId = cmpId;
    m.cmpVersion = cmpVersion;
    m.consentLanguage = language;
    m.vendorListVersion = list.vendorListVersion;
    m.policyVersion = list.tcfPolicyVersion;
    m.vendorsDisclosed = {list.vendorId};
    if (!accepted) return m;
    m.purposeConsents.insert(list.purposes.begin(), list.purposes.end());
    m.purposeLegitimateInterests.insert(list.legIntPurposes.begin(), list.legIntPurposes.end());
    m.specialFeatureOptins.insert(list.specialFeatures.begin(), list.specialFeatures.end());
    if (!list.purposes.empty()) m.vendorConsents = {list.vendorId};
    if (!list.legIntPurposes.empty()) m.vendorLegitimateInterests = {list.vendorId};
    return m;
}

Engine::Json TcfKeyValues(const TcModel& m, const std::string& tcString, bool gdprApplies) {
    auto vendorFlags = [](const std::set<int>& ids) {
        return ids.empty() ? std::string() : Flags(ids, *ids.rbegin());
    };
    return Engine::Json{
        {"IABTCF_CmpSdkID", m.cmpId},
        {"IABTCF_CmpSdkVersion", m.cmpVersion},
        {"IABTCF_PolicyVersion", m.policyVersion},
        {"IABTCF_gdprApplies", gdprApplies ? 1 : 0},
        {"IABTCF_PublisherCC", m.publisherCountryCode},
        {"IABTCF_PurposeOneTreatment", m.purposeOneTreatment ? 1 : 0},
        {"IABTCF_UseNonStandardTexts", m.useNonStandardTexts ? 1 : 0},
        {"IABTCF_TCString", tcString},
        {"IABTCF_VendorConsents", vendorFlags(m.vendorConsents)},
        {"IABTCF_VendorLegitimateInterests", vendorFlags(m.vendorLegitimateInterests)},
        {"IABTCF_PurposeConsents", Flags(m.purposeConsents, 11)},
        {"IABTCF_PurposeLegitimateInterests", Flags(m.purposeLegitimateInterests, 11)},
        {"IABTCF_SpecialFeaturesOptIns", Flags(m.specialFeatureOptins, 2)},
        {"IABTCF_PublisherConsent", Flags(m.publisherConsents, 11)},
        {"IABTCF_PublisherLegitimateInterests", Flags(m.publisherLegitimateInterests, 11)},
        {"IABTCF_PublisherCustomPurposesConsents", ""},
        {"IABTCF_PublisherCustomPurposesLegitimateInterests", ""},
    };
}

}  // namespace Sdk::Consent
