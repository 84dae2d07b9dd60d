#include "lib/ui/ButtonAnimator.h"

#include <cmath>

#include "engine/Time.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace KestovaLib::Ui {

void ButtonAnimator::Describe(Engine::TypeInfo<ButtonAnimator>& t) {
    t.Field("_period", &ButtonAnimator::_period).Field("_scaleMult", &ButtonAnimator::_scaleMult);
}

void ButtonAnimator::Awake() { _rectTransform = GetComponent<Engine::RectTransform>(); }

void ButtonAnimator::Update() {
    if (!_rectTransform) return;
    // 6.28 rather than 2 pi: the pulse the artists tuned runs a touch longer than its period.
    const float t = Engine::Time::time();
    // A pulse of no length would be a scale of NaN: such a button simply keeps its size.
    const float s = _period > 0 ? 1 + std::sin(t * 6.28f / _period) * (_scaleMult - 1) : 1.0f;
    _rectTransform->localScale = {s, s, s};
}

void ButtonAnimator::SetIsPlaying(bool playing) {
    SetEnabled(playing);
    if (!playing && _rectTransform) _rectTransform->localScale = {1, 1, 1};
}

}  // namespace KestovaLib::Ui
