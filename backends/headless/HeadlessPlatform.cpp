#include "backends/headless/HeadlessPlatform.h"

#include <cmath>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/ui/DrawList.h"

namespace Engine {

HeadlessPlatform::HeadlessPlatform(std::int64_t utcStartMs) : _utcStartMs(utcStartMs) {}

void HeadlessPlatform::OpenURL(const std::string& url) {
    _opened.push_back(url);
    Log::Info("Opening " + url + " (headless: not opened)");
}

void HeadlessPlatform::SetFingers(const std::vector<Input::RawFinger>& fingers) {
    _handUsed = true;
    _fingers = fingers;
    if (!_fingers.empty()) _lastPointer = _fingers.front().position;
}

void HeadlessPlatform::SetScreenSize(int width, int height, const Screen::Insets& insets) {
    _screenSet = true;
    _width = width;
    _height = height;
    _insets = insets;
}

void HeadlessPlatform::SetDeviceOrientation(DeviceOrientation o) {
    _orientationSet = true;
    _orientation = o;
}

void HeadlessPlatform::SetFocus(bool focused) { _focusPending = focused ? 1 : 0; }

void HeadlessPlatform::PumpInput() {
    if (_handUsed) {
        Input::FeedTouches(_fingers);
        Input::FeedPointer(_lastPointer, !_fingers.empty());
    }
    if (!_text.empty()) {
        Input::FeedText(_text);
        _text.clear();
    }
    for (Key k : _keys) Input::FeedKey(k);
    _keys.clear();
    if (_screenSet) {
        Screen::FeedSize(_width, _height);
        Screen::FeedSafeInsets(_insets);
    }
    if (_orientationSet) Input::FeedDeviceOrientation(_orientation);
    if (_focusPending >= 0) {
        Application::FeedFocus(_focusPending == 1);
        _focusPending = -1;
    }
}

void HeadlessPlatform::Present(const DrawList* list) {
    ++_presented;
    _lastCommands = list ? list->Size() : 0;
    if (!list) return;
    int depth = 0;
    bool ok = true;
    for (const DrawCmd& c : list->Commands()) {
        if (c.kind == DrawKind::PushClip) ++depth;
        if (c.kind == DrawKind::PopClip) ok = ok && --depth >= 0;
        ok = ok && std::isfinite(c.rect.x) && std::isfinite(c.rect.y) && std::isfinite(c.rect.w) &&
             std::isfinite(c.rect.h);
        if (c.kind == DrawKind::Text) ok = ok && c.runs && c.runCount > 0;
    }
    if (!ok || depth != 0) Log::Error("Draw list of frame " + std::to_string(_presented) + " is malformed");
}

}  // namespace Engine
