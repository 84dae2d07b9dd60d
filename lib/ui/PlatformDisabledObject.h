#pragma once
#include "engine/MonoBehaviour.h"

namespace Engine {
template <class T>
class TypeInfo;
}

namespace KestovaLib::Ui {

// Hides its object on a platform where it has no place (a store link of the other platform).
class PlatformDisabledObject : public Engine::MonoBehaviour {
public:
    static void Describe(Engine::TypeInfo<PlatformDisabledObject>& t);

    bool DisableOnAndroid = false;  // scene data
    bool DisableOnIOS = false;      // scene data; this Android game does not read it
    // Scene data: hidden in the browser build, for what only the desktop window offers (its keys).
    bool DisableOnWeb = false;

    // Whether this build runs in a browser.
    static constexpr bool IsWebBuild() {
#ifdef __EMSCRIPTEN__
        return true;
#else
        return false;
#endif
    }

protected:
    void Awake() override;
};

}  // namespace KestovaLib::Ui
