#pragma once
#include "engine/MonoBehaviour.h"

namespace Engine {
template <class T>
class TypeInfo;
class RectTransform;
}  // namespace Engine

namespace KestovaLib::Ui {

// A pulsing scale that draws the eye to a button.
class ButtonAnimator : public Engine::MonoBehaviour {
public:
    static void Describe(Engine::TypeInfo<ButtonAnimator>& t);

    // Stopping puts the button back at its own size; starting again picks up the pulse where the
    // clock has it, not from the beginning.
    void SetIsPlaying(bool playing);

    float _period = 1.618f;   // scene data: seconds of one pulse
    float _scaleMult = 1.2f;  // scene data: the largest scale; the smallest is 2 minus it

protected:
    void Awake() override;
    void Update() override;

private:
    Engine::RectTransform* _rectTransform = nullptr;
};

}  // namespace KestovaLib::Ui
