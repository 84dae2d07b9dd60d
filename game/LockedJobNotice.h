#pragma once
#include <cstdint>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Button.h"

// A locked job says why when tapped: a cover over its work control takes the tap while the
// control is locked and tells the rating the job needs.
class LockedJobNotice : public Engine::MonoBehaviour {
public:
    Engine::Button* WorkButton = nullptr;  // locked while it is not interactable
    Engine::GameObject* LockCover = nullptr;
    std::int32_t NeedsRating = 0;

    void Explain();

    static void Describe(Engine::TypeInfo<LockedJobNotice>& t);

protected:
    void Update() override;
};
