#pragma once
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"

class GameSelection;
class StreamsSettings;

// The game choice by hand: a swipe left brings the next game, a swipe right the previous one (the
// arrows stay), and the back control or Escape leaves the stream menu before anything is charged.
class GameChoiceControls : public Engine::MonoBehaviour {
public:
    GameSelection* Selection = nullptr;
    StreamsSettings* Stream = nullptr;                // left by the way back, so the next stream can open
    Engine::GameObject* StreamMenu = nullptr;         // closed by the way back
    Engine::GameObject* GameSelectionMenu = nullptr;  // closed by the way back
    float SwipeDistance = 0.12f;                      // of the screen's width: a shorter move is no swipe

    void Back();

    static void Describe(Engine::TypeInfo<GameChoiceControls>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Subscribe();
    void OnDragStart(Engine::Vector3 pos, bool isLongTap);
    void OnDragStop(Engine::Vector3 pos, Engine::Vector3 momentum);

    bool _subscribed = false;
    bool _tracking = false;
    Engine::Vector3 _dragFrom;
};
