// Any bytes as a translator's locale table, and every text in it as a composite format with a
// few arguments: a table is read or refused with one DataError, a text is formatted or shown as
// written with its error line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "lib/localization/LocalizationManager.h"
#include "lib/localization/internal/LocaleTable.h"

using namespace KestovaLib::Scripts::Localization;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (Engine::Log::SetStderr(false), true);
    (void)quiet;
    const std::string_view csv(reinterpret_cast<const char*>(data), size);
    const FormatArg args[] = {FormatArg(1234567), FormatArg("Zoë"), FormatArg(-0.5), FormatArg(true)};
    try {
        const LocaleTable table = LocaleTable::Parse(csv, "Fuzzed.csv");
        for (const LocaleData& row : table.locales)
            for (const std::string& text : row.LocalesByLanguages)
                for (std::size_t count = 0; count <= 4; count += 2)
                    LocalizationManager::Format(row.Key, text, args, count);
    } catch (const Engine::DataError&) {
    }
    // The input as one text too, with no table around it.
    LocalizationManager::Format("fuzzed", std::string(csv), args, 4);
    Engine::Log::Drain();
    return 0;
}
