#pragma once
#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"

namespace Engine {
class Text;
}

// A stand-in for a game component in scripted checks of the program itself: each Tap() counts,
// shows the count on its label, logs it and saves it, so one button exercises labels, the log,
// the preference store and the statics through the automation protocol. Registered only when
// the program runs under automation, so no game scene can come to rely on it.
class AutomationProbe : public Engine::MonoBehaviour {
public:
    static inline int Taps = 0;  // a static, as the game keeps its own

    void Tap();
    static void Describe(Engine::TypeInfo<AutomationProbe>& t);

private:
    Engine::Text* _label = nullptr;  // scene data
};
