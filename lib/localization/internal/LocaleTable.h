#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "lib/localization/LocaleData.h"

namespace KestovaLib::Scripts::Localization {

// The locale table as translators keep it: a CSV file whose header is "key" followed by the
// offered languages, then one row per key with its text in each language. Quoted fields may hold
// commas, quotes ("") and line breaks; a spreadsheet's byte-order mark and CRLF endings are fine.
struct LocaleTable {
    std::vector<std::string> languages;
    std::vector<LocaleData> locales;

    // Throws Engine::DataError naming `file` and the line for a row with fewer or more texts than
    // languages, a row without a key, a duplicate key, a language that is no system-language name,
    // or a header without languages.
    static LocaleTable Parse(std::string_view csv, const std::string& file);
    // Keeps the last table parsed from each file beside the file's bytes: the same bytes read
    // again (the template checked at start, then copied when the first label asks) give that
    // table without parsing them again.
    static LocaleTable Read(const std::string& path);
};

}  // namespace KestovaLib::Scripts::Localization
