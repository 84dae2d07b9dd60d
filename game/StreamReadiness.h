#pragma once
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"

namespace KestovaLib::Ui {
class ButtonAnimator;
}

// Draws the eye to the stream control while a stream is possible: fed and rested enough, and no
// stream under way.
class StreamReadiness : public Engine::MonoBehaviour {
public:
    KestovaLib::Ui::ButtonAnimator* Pulse = nullptr;
    Engine::GameObject* StreamMenu = nullptr;  // a stream under way or being chosen

    bool Ready() const { return _ready; }
    static void Describe(Engine::TypeInfo<StreamReadiness>& t);

protected:
    void Update() override;

private:
    bool _ready = false;
    bool _known = false;
};
