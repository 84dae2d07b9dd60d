#pragma once

namespace KestovaLib::Scripts::Utils {

class UiUtils {
public:
    UiUtils() = delete;

    // Whether the pointer is over something of the UI that takes taps, so that a tap there is
    // not also taken as a tap on the world behind it. False while no UI is running.
    static bool IsPointerOverUi();
};

}  // namespace KestovaLib::Scripts::Utils
