#pragma once
#include <string>
#include <vector>

#include "engine/TypeRegistry.h"

namespace KestovaLib::Scripts::Localization {

// One row of the locale table: a key and its text in each offered language, in the order of the
// manager's language list.
struct LocaleData {
    std::string Key;
    std::vector<std::string> LocalesByLanguages;

    static void Describe(Engine::RecordInfo<LocaleData>& r) {
        r.Field("Key", &LocaleData::Key).Field("LocalesByLanguages", &LocaleData::LocalesByLanguages);
    }
};

}  // namespace KestovaLib::Scripts::Localization
