#include "game/GameSettings.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/Runtime.h"
#include "engine/SceneLoader.h"

namespace {
std::optional<GameSettings> g_settings;
}

GameSettings GameSettings::Read(const std::string& path) {
    const Engine::Json j = Engine::SceneLoader::ParseFile(path);
    if (!j.is_object()) throw Engine::DataError(path + ": expected an object of settings");
    GameSettings s;
    auto url = [&](const char* key, std::string& out) {
        if (!j.contains(key) || !j[key].is_string())
            throw Engine::DataError(path + ": " + key + ": expected an address as a string");
        out = j[key].get<std::string>();
    };
    url("storePageUrl", s.storePageUrl);
    url("socialPageUrl", s.socialPageUrl);
    url("gamePageUrl", s.gamePageUrl);
    for (auto& [k, v] : j.items())
        if (k != "storePageUrl" && k != "socialPageUrl" && k != "gamePageUrl")
            throw Engine::DataError(path + ": " + k + ": unknown setting");
    return s;
}

const GameSettings& GameSettings::Get() {
    if (!g_settings) g_settings = Read(Engine::Runtime::Current().AssetsDir() + "/settings.json");
    return *g_settings;
}

void GameSettings::Reset() { g_settings.reset(); }
