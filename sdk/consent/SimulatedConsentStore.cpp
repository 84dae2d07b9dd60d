#include "sdk/consent/SimulatedConsentStore.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/PrivateFile.h"
#include "engine/TypeRegistry.h"

namespace Sdk::Consent {

namespace {
constexpr std::string_view kMemory = ":memory:";
}

std::string EncodeAnswer(const StoredAnswer& answer) {
    Engine::Json doc = {{"choice", ToString(answer.choice)}};
    for (const auto& [key, value] : answer.tcf->items()) doc[key] = value;
    return doc.dump() + "\n";
}

StoredAnswer DecodeAnswer(std::string_view text) {
    Engine::Json doc;
    try {
        doc = Engine::Json::parse(text);
    } catch (const Engine::Json::exception& e) {
        throw Engine::DataError(std::string("not valid JSON: ") + e.what());
    }
    if (!doc.is_object()) throw Engine::DataError("expected an object");
    StoredAnswer answer;
    const auto it = doc.find("choice");
    const std::string choice = it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
    if (choice == ToString(ConsentChoice::Accepted))
        answer.choice = ConsentChoice::Accepted;
    else if (choice == ToString(ConsentChoice::Declined))
        answer.choice = ConsentChoice::Declined;
    else
        throw Engine::DataError("choice: expected \"Accepted\" or \"Declined\"");
    for (const auto& [key, value] : doc.items()) {
        if (key.rfind("IABTCF_", 0) != 0) continue;
        if (!value.is_string() && !value.is_number_integer())
            throw Engine::DataError(key + ": expected a text or a whole number");
        (*answer.tcf)[key] = value;
    }
    const auto tc = answer.tcf->find("IABTCF_TCString");
    if (tc != answer.tcf->end() &&
        (!tc->is_string() ||
         tc->get<std::string>().find_first_not_of(
             "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.") != std::string::npos))
        throw Engine::DataError("IABTCF_TCString: expected a TC string");
    return answer;
}

std::optional<StoredAnswer> LoadAnswer(const std::string& path) {
    if (path == kMemory) return std::nullopt;
    std::string text, why;
    switch (Engine::PrivateFile::ReadSmall(path, kMaxStoredAnswerBytes, text, why)) {
        case Engine::PrivateFile::ReadResult::Missing:
            return std::nullopt;
        case Engine::PrivateFile::ReadResult::Refused:
        case Engine::PrivateFile::ReadResult::Failed:
            Engine::Log::Error("consent store " + path + " ignored: " + why);
            return std::nullopt;
        case Engine::PrivateFile::ReadResult::Ok:
            break;
    }
    try {
        return DecodeAnswer(text);
    } catch (const Engine::DataError& e) {
        Engine::Log::Error("consent store " + path + " ignored: " + e.what());
        return std::nullopt;
    }
}

bool SaveAnswer(const std::string& path, const StoredAnswer& answer) {
    if (path == kMemory) return true;
    std::string why;
    if (Engine::PrivateFile::Replace(path, EncodeAnswer(answer), why)) return true;
    Engine::Log::Error("consent store " + path + " could not be written: " + why);
    return false;
}

bool ForgetAnswer(const std::string& path) {
    if (path == kMemory) return true;
    std::string why;
    if (Engine::PrivateFile::Remove(path, why)) return true;
    Engine::Log::Error("consent store " + path + " could not be removed: " + why);
    return false;
}

}  // namespace Sdk::Consent
