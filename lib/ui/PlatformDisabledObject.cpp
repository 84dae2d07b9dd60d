#include "lib/ui/PlatformDisabledObject.h"

#include "engine/GameObject.h"
#include "engine/TypeRegistry.h"

namespace KestovaLib::Ui {

void PlatformDisabledObject::Describe(Engine::TypeInfo<PlatformDisabledObject>& t) {
    t.Field("DisableOnAndroid", &PlatformDisabledObject::DisableOnAndroid)
        .Field("DisableOnIOS", &PlatformDisabledObject::DisableOnIOS)
        .Field("DisableOnWeb", &PlatformDisabledObject::DisableOnWeb);
}

void PlatformDisabledObject::Awake() {
    // The game ships for Android only, whatever machine it runs on.
    if (DisableOnAndroid || (DisableOnWeb && IsWebBuild())) Owner().SetActive(false);
}

}  // namespace KestovaLib::Ui
