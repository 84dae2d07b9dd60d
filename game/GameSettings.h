#pragma once
#include <string>

// Build settings kept in assets/settings.json: the outside pages the game links to.
struct GameSettings {
    std::string storePageUrl;   // the developer's page in the app store
    std::string socialPageUrl;  // the developer's social channel
    std::string gamePageUrl;    // the game's own store page

    // Read once from the running game's assets; bad data stops the program like any bad file.
    static const GameSettings& Get();
    static GameSettings Read(const std::string& path);
    static void Reset();  // tests start many games in one process
};
