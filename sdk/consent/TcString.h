#pragma once
// The consent answer in the standard signal ad servers read in Europe: a TC string of the
// Transparency and Consent Framework, version 2 (policy of TCF v2.2), with the key/value pairs
// that apps keep beside it (the "IABTCF_" values). Pure functions: no clock, no files.

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/TypeRegistry.h"  // Engine::Json

namespace Sdk::Consent {

// What one TC string says. Ids are 1-based, as the framework counts them.
struct TcModel {
    std::int64_t createdMs = 0;  // UTC
    std::int64_t lastUpdatedMs = 0;
    int cmpId = 0;       // 12 bits
    int cmpVersion = 0;  // 12 bits
    int consentScreen = 1;
    std::string consentLanguage = "EN";  // two letters A-Z
    int vendorListVersion = 0;
    int policyVersion = 4;  // TCF v2.2
    bool isServiceSpecific = true;
    bool useNonStandardTexts = false;
    bool purposeOneTreatment = false;
    std::string publisherCountryCode = "AA";
    std::set<int> specialFeatureOptins;  // 1..12
    std::set<int> purposeConsents;       // 1..24
    std::set<int> purposeLegitimateInterests;
    std::set<int> vendorConsents;  // 1..65535
    std::set<int> vendorLegitimateInterests;
    std::set<int> vendorsDisclosed;
    std::set<int> publisherConsents;  // 1..24
    std::set<int> publisherLegitimateInterests;
};

// The vendor-list facts the answer is made from (assets/ads/vendor-list.json).
struct VendorList {
    int vendorListVersion = 0;
    int tcfPolicyVersion = 4;
    int vendorId = 0;  // our ad network as a vendor of the list
    std::string vendorName;
    std::vector<int> purposes;  // asked for by consent
    std::vector<int> legIntPurposes;
    std::vector<int> specialFeatures;

    // Engine::DataError naming the file and the field for bad data; a missing file too, since
    // no valid string can be made without it.
    static VendorList FromFile(const std::string& path);
};

// The core, disclosed-vendors and publisher segments, base64url, joined by dots. Throws
// std::invalid_argument for values the fields cannot hold.
std::string EncodeTcString(const TcModel& model);

// The model of an answer, dated to the start of its day (UTC): accepted consents to every purpose the vendor
// asks for; declined refuses every purpose, and the vendor is still listed as disclosed.
TcModel ModelForAnswer(bool accepted, const VendorList& list, int cmpId, int cmpVersion,
                       const std::string& language, std::int64_t nowMs);

// The IABTCF_ values apps keep beside the string, as the framework names them.
Engine::Json TcfKeyValues(const TcModel& model, const std::string& tcString, bool gdprApplies);

}  // namespace Sdk::Consent
