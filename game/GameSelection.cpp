#include "game/GameSelection.h"

void GameSelection::Start() { SelectedGame = 0; }

void GameSelection::NextGame() {
    if (SelectedGame >= GameCount - 1)
        SelectedGame = 0;
    else
        SelectedGame += 1;
}

void GameSelection::PreviousGame() {
    if (SelectedGame > 0)
        SelectedGame -= 1;
    else
        SelectedGame = GameCount - 1;
}

void GameSelection::Update() {
    for (std::size_t i = 0; i < static_cast<std::size_t>(GameCount) && i < GameLogos.size(); ++i)
        if (GameLogos[i]) GameLogos[i]->SetActive(SelectedGame == static_cast<std::int32_t>(i));
}

void GameSelection::Describe(Engine::TypeInfo<GameSelection>& t) {
    t.Field("GameLogos", &GameSelection::GameLogos, GameCount)
        .Operation("NextGame", &GameSelection::NextGame)
        .Operation("PreviousGame", &GameSelection::PreviousGame)
        .Static("SelectedGame", &SelectedGame);
}
