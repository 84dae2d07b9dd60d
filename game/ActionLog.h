#pragma once
#include <cstdint>
#include <string>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace GameText {
class Key;
}

// The one-line panel that tells the player why an action was refused. Anyone posts a message by
// setting Code; the panel shows it for a while and clears it.
class ActionLog : public Engine::MonoBehaviour {
public:
    static inline std::int32_t Code = 0;  // 0 none, 1 too tired to stream, 2 no money, 3 too tired to work

    // The English texts; a Spanish or Russian player reads the table's.
    static constexpr const char* TiredToStream = "I can't stream right now, I'm tired";
    static constexpr const char* NoMoney = "I don't have enough money to buy this";
    static constexpr const char* TiredToWork = "I can't work right now, I'm tired";

    Engine::GameObject* Log = nullptr;
    Engine::Text* _log = nullptr;

    void CloseLog();
    // A later outcome (a purchase's note) takes the refusal off the screen at once.
    static void Dismiss();
    static void Describe(Engine::TypeInfo<ActionLog>& t);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Show(const GameText::Key& key, const char* english, float seconds);

    static inline Engine::Ref<ActionLog> _instance;
    std::int32_t _shown = 0;  // the code on screen, 0 when the panel is hidden
    double _hideAt = 0;       // game time at which it goes
};
