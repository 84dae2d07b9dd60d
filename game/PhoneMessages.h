#pragma once
#include <cstdint>
#include <vector>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"

// The phone's messages follow what the player has: a viewer writes about the last stream once
// there was one, a customer about the shop once it is open. Those that apply stand one under
// the other from the top.
class PhoneMessages : public Engine::MonoBehaviour {
public:
    enum Need : std::int32_t { Always = 0, AStream = 1, TheCupShop = 2 };

    std::vector<Engine::GameObject*> Messages;  // scene data, top to bottom
    std::vector<std::int32_t> Needs;            // by the same index: what each one needs
    float Top = -150;                           // the first shown message's place
    float Step = 240;                           // from one message to the next

    static void Describe(Engine::TypeInfo<PhoneMessages>& t);

protected:
    void Update() override;
};
