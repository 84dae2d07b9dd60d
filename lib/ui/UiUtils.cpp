#include "lib/ui/UiUtils.h"

#include "engine/ui/UiSystem.h"

namespace KestovaLib::Scripts::Utils {

bool UiUtils::IsPointerOverUi() {
    const Engine::UiSystem* ui = Engine::UiSystem::Current();
    return ui && ui->IsPointerOverUi();
}

}  // namespace KestovaLib::Scripts::Utils
