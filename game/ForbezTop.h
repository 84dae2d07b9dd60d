#pragma once
#include <vector>

#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Text.h"

// The player's row of the rich list: channel name, followers and money, kept current.
class ForbezTop : public Engine::MonoBehaviour {
public:
    std::vector<Engine::Text*> Information;  // name, followers, money

    static void Describe(Engine::TypeInfo<ForbezTop>& t);

protected:
    void Update() override;
};
