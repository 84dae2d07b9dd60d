#include "input/TouchWrapper.h"

namespace Game::Scripts::Utils {

TouchWrapper::WrappedTouch TouchWrapper::WrappedTouch::FromTouch(const Engine::Touch& touch) {
    WrappedTouch w;
    w.Position = Engine::Vector3(touch.position.x, touch.position.y, 0);
    w.FingerId = touch.fingerId;
    return w;
}

int TouchWrapper::TouchCount() {
    int n = 0;
    for (const Engine::Touch& t : Engine::Input::Touches())
        if (IsOnScreen(t)) ++n;
    return n;
}

std::optional<TouchWrapper::WrappedTouch> TouchWrapper::Touch0() {
    for (const Engine::Touch& t : Engine::Input::Touches())
        if (IsOnScreen(t)) return WrappedTouch::FromTouch(t);
    return std::nullopt;
}

std::vector<TouchWrapper::WrappedTouch> TouchWrapper::Touches() {
    std::vector<WrappedTouch> all;
    for (const Engine::Touch& t : Engine::Input::Touches())
        if (IsOnScreen(t)) all.push_back(WrappedTouch::FromTouch(t));
    return all;
}

Engine::Vector2 TouchWrapper::AverageTouchPos() {
    Engine::Vector2 sum;
    int n = 0;
    for (const Engine::Touch& t : Engine::Input::Touches()) {
        if (!IsOnScreen(t)) continue;
        sum += t.position;
        ++n;
    }
    return n > 0 ? sum / static_cast<float>(n) : Engine::Vector2();
}

Engine::Vector3 TouchWrapper::PositionAt(int index) {
    for (const Engine::Touch& t : Engine::Input::Touches()) {
        if (!IsOnScreen(t)) continue;
        if (index-- == 0) return Engine::Vector3(t.position.x, t.position.y, 0);
    }
    return Engine::Vector3();
}

bool TouchWrapper::FingerAt(int index, Engine::Vector3& position, int& fingerId) {
    for (const Engine::Touch& t : Engine::Input::Touches()) {
        if (!IsOnScreen(t)) continue;
        if (index-- == 0) {
            position = Engine::Vector3(t.position.x, t.position.y, 0);
            fingerId = t.fingerId;
            return true;
        }
    }
    return false;
}

}  // namespace Game::Scripts::Utils
