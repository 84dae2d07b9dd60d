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

protected:
    void Awake() override;
};

}  // namespace KestovaLib::Ui
