#include "engine/Application.h"

#include "engine/Log.h"
#include "engine/Runtime.h"

namespace Engine {

bool Application::IsValidUrl(std::string_view url) {
    auto starts = [&](std::string_view p) { return url.size() > p.size() && url.substr(0, p.size()) == p; };
    if (!starts("http://") && !starts("https://")) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;  // no spaces or control bytes in an address
    return true;
}

void Application::OpenURL(std::string_view url) {
    if (!IsValidUrl(url)) {
        Log::Error("Refused to open '" + std::string(url) + "': only http and https addresses are opened");
        return;
    }
    if (Runtime* rt = Runtime::TryCurrent()) rt->GetPlatform().OpenURL(std::string(url));
}

void Application::FeedFocus(bool focused) {
    if (focused == _focused) return;
    _focused = focused;
    if (!focused)
        if (Runtime* rt = Runtime::TryCurrent()) rt->CommitPrefs();
    // Listeners may come and go while they are told.
    auto listeners = _listeners;
    for (auto& [token, l] : listeners) {
        try {
            l(focused);
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in a focus listener: ") + e.what());
        }
    }
}

int Application::AddFocusListener(FocusListener listener) {
    _listeners.emplace_back(_nextToken, std::move(listener));
    return _nextToken++;
}

void Application::RemoveFocusListener(int token) {
    std::erase_if(_listeners, [token](auto& p) { return p.first == token; });
}

void Application::Reset() {
    targetFrameRate = -1;
    _focused = true;
    _quitRequested = false;
    _listeners.clear();
}

}  // namespace Engine
