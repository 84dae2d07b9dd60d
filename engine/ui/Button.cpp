#include "engine/ui/Button.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Time.h"

namespace Engine {

int Button::AddListener(Listener listener) {
    _listeners.emplace_back(_nextToken, std::move(listener));
    return _nextToken++;
}

void Button::RemoveListener(int token) {
    std::erase_if(_listeners, [token](const auto& l) { return l.first == token; });
}

void Button::OnPointerClick(const PointerEventData&) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    const double now = Time::RealtimeSinceStartup();
    if (minTapInterval > 0 && _lastTapAt >= 0 && now - _lastTapAt < minTapInterval) return;
    _lastTapAt = now;
    Click();
}

void Button::Click() {
    // One failing handler must not keep the others from hearing the tap.
    auto guarded = [this](auto&& f) {
        try {
            f();
        } catch (const DataError&) {
            throw;
        } catch (const std::exception& e) {
            Log::Error(fmt::format("Exception in a click handler of {}: {}", gameObject()->Path(), e.what()));
        }
    };
    for (std::size_t i = 0; i < onClick.size(); ++i) guarded([&] { onClick[i].Invoke(); });
    // A listener may add or remove listeners: walk a copy of the tokens' positions.
    const std::size_t count = _listeners.size();
    for (std::size_t i = 0; i < count && i < _listeners.size(); ++i) {
        Listener l = _listeners[i].second;
        guarded([&] { l(); });
    }
}

void Button::Describe(TypeInfo<Button>& t) {
    t.Base<Selectable>().Field("onClick", &Button::onClick).Field("minTapInterval", &Button::minTapInterval);
}

}  // namespace Engine
