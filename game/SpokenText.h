#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Text.h"

// Reads out what a piece of the screen says, for a player who follows the game with a screen
// reader: when the object comes up, and again whenever one of its labels changes while it is up
// (the ad's countdown, a new refusal), its labels' texts in screen order, in the player's language.
class SpokenText : public Engine::MonoBehaviour {
public:
    static void Describe(Engine::TypeInfo<SpokenText>& t);

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    void Collect(Engine::GameObject& o);
    void Speak();
    std::vector<Engine::Text*> _labels;
    std::vector<std::uint64_t> _versions;
    std::string _line;
    bool _due = false;
};
