#include "backends/headless/HeadlessPlatform.h"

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
    // Nothing is drawn headless, but a list a backend could not draw is reported: clips that do
    // not pair up, a rect that is not finite, a label without text.
    int depth = 0;
    bool unbalanced = false, bad = false;
    float rects = 0;  // stays 0 while every rect is finite: v - v is NaN for an infinity or a NaN
    for (const DrawCmd& c : list->Commands()) {
        const Rect& r = c.rect;
        rects += (r.x - r.x) + (r.y - r.y) + (r.w - r.w) + (r.h - r.h);
        switch (c.kind) {
            case DrawKind::PushClip:
                ++depth;
                break;
            case DrawKind::PopClip:
                unbalanced |= --depth < 0;
                break;
            case DrawKind::Text:
                bad |= !c.runs || c.runCount == 0;
                break;
            default:
                break;
        }
    }
    bad |= rects != 0;
    if (bad || unbalanced || depth != 0)
        Log::Error("Draw list of frame " + std::to_string(_presented) + " is malformed");
}

}  // namespace Engine
