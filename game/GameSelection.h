#pragma once
#include <cstdint>
#include <vector>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"

// The stream menu's game choice: next and previous step through the games, and the page shows
// the chosen game's logo only.
class GameSelection : public Engine::MonoBehaviour {
public:
    // The games on offer: each one's logo here and video on the stream are scene data, by index.
    static constexpr std::int32_t GameCount = 6;
    static inline std::int32_t SelectedGame = 0;  // 0 to GameCount - 1; the stream plays its video

    std::vector<Engine::GameObject*> GameLogos;  // one per game, by game index

    void NextGame();
    void PreviousGame();

    static void Describe(Engine::TypeInfo<GameSelection>& t);

protected:
    void Start() override;
    void Update() override;
};
