#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

// The application as the game sees it: version, frame rate, outside links, focus.
class Application {
public:
    // The game's own version, as the game sets it at start (empty until then). The runtime and
    // the library only report it: the library's own version is another number.
    static const std::string& Version() { return _version; }
    static void SetVersion(std::string version) { _version = std::move(version); }
    static inline int targetFrameRate = -1;  // -1: the platform's default
    // The device's language as the platform reports it (a locale such as "es_ES.UTF-8" or
    // "ru-RU"); empty when it does not say. A first start speaks it where the game can.
    static inline std::string systemLocale;

    // Opens an outside address in the user's browser. Only http and https addresses are opened,
    // without a shell; anything else is refused with an error line.
    static void OpenURL(std::string_view url);
    static bool IsValidUrl(std::string_view url);

    static bool IsFocused() { return _focused; }
    // The platform's move to the foreground (true) or background (false). The runtime commits
    // the preference store on a move to the background; listeners hear about every change.
    static void FeedFocus(bool focused);
    using FocusListener = std::function<void(bool)>;
    static int AddFocusListener(FocusListener listener);  // returns a token
    static void RemoveFocusListener(int token);

    static void Quit() { _quitRequested = true; }
    static bool QuitRequested() { return _quitRequested; }
    static void Reset();

private:
    static inline std::string _version;
    static inline bool _focused = true;
    static inline bool _quitRequested = false;
    static inline int _nextToken = 1;
    static inline std::vector<std::pair<int, FocusListener>> _listeners;
};

}  // namespace Engine
