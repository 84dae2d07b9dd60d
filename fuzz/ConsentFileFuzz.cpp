// Any bytes as the consent answer's file beside the save: it decodes to an answer or is refused
// with one DataError, and an answer that decodes is written back as the same answer.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/TypeRegistry.h"
#include "sdk/consent/SimulatedConsentStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Sdk::Consent::StoredAnswer answer;
    try {
        answer = Sdk::Consent::DecodeAnswer(text);
    } catch (const Engine::DataError&) {
        return 0;
    }
    if (answer.choice == Sdk::Consent::ConsentChoice::None) __builtin_trap();  // never stored
    const auto again = Sdk::Consent::DecodeAnswer(Sdk::Consent::EncodeAnswer(answer));
    if (again.choice != answer.choice) __builtin_trap();
    return 0;
}
