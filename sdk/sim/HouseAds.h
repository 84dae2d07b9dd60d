#pragma once
// Our own house ads (the game's outfits, a "more games" card...) and the services' on-screen texts,
// read from assets/ads/house_ads.json, in English, Spanish and Russian.

#include <map>
#include <string>
#include <vector>

#include "engine/TypeRegistry.h"  // Engine::Json, Engine::DataError

namespace Sdk::Sim {

using Localized = std::map<std::string, std::string>;  // language -> text

struct HouseAd {
    std::string id;
    std::vector<std::string> formats;  // "interstitial", "rewarded", "appOpen", "banner"
    std::string icon;
    std::string color;  // "#RRGGBB"
    Localized title, body, cta;
    std::string url;  // http or https
};

struct HouseAds {
    std::vector<HouseAd> ads;
    std::map<std::string, Localized> texts;  // key -> language -> text

    // The ads of one format, by index into `ads`.
    std::vector<int> For(const std::string& format) const;
    // The text of `key` in `language` (English when missing, the key itself when unknown).
    const std::string& Text(const std::string& key, const std::string& language) const;
    static const std::string& Pick(const Localized& texts, const std::string& language);

    // A missing file gives the built-in set; bad data throws DataError naming the file and field.
    static HouseAds Load(const std::string& file);
    // The same from the document read from it; `file` is the name errors give.
    static HouseAds FromJson(const Engine::Json& doc, const std::string& file);
    static HouseAds BuiltIn();
};

// Reads a JSON file with comments; DataError with the file's name when it is not JSON.
Engine::Json ReadJsonFile(const std::string& file);

}  // namespace Sdk::Sim
