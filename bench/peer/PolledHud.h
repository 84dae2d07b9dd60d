#pragma once
#include <cstdint>
#include <vector>

#include "engine/MonoBehaviour.h"
#include "engine/ui/Text.h"

namespace Bench {

// The work of a polling phone game's HUD, as the peer engine's scene does it: every frame the
// figure moves on by one and every label is written again, "$" and the grouped figure.
class PolledHud : public Engine::MonoBehaviour {
public:
    std::vector<Engine::Text*> Labels;
    std::int32_t Money = 1000;

    static void Describe(Engine::TypeInfo<PolledHud>& t);
    static void Register();

protected:
    void Update() override;
};

}  // namespace Bench
