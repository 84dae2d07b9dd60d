#pragma once
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"

// The room is alive: a tap on the room itself makes the streamer wave back. A tap that lands on
// a panel, a page or a control is theirs and never reaches the room behind them.
class RoomReactions : public Engine::MonoBehaviour {
public:
    Engine::GameObject* Wave = nullptr;  // the streamer's answer, shown for a moment
    float WaveSeconds = 1.2f;

    static void Describe(Engine::TypeInfo<RoomReactions>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    void Subscribe();
    void OnClick(Engine::Vector3 pos, bool isDoubleClick, bool isLongTap);

    bool _subscribed = false;
    float _shownFor = -1;
};
