// Any bytes as the page's saved snapshot (what another tab, an extension or a full disk may
// leave under the save key): it reads or is refused without a throw, and whatever it reads
// writes back and reads again as the very same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "backends/web/PrefSnapshot.h"

using namespace Engine::Web;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const DecodedSnapshot first = DecodeSnapshot(text);
    if (!first.readable) return 0;
    // What did not read is kept aside as JSON text: it must be JSON.
    if (!first.unreadable.empty() && nlohmann::json::parse(first.unreadable, nullptr, false).is_discarded())
        std::abort();
    const DecodedSnapshot again = DecodeSnapshot(EncodeSnapshot(first.values));
    if (!again.readable || !again.unreadable.empty() || again.values.size() != first.values.size())
        std::abort();
    for (auto a = first.values.begin(), b = again.values.begin(); a != first.values.end(); ++a, ++b)
        if (a->first != b->first || a->second.value != b->second.value) std::abort();
    return 0;
}
