#pragma once
#include <cstdint>
#include <vector>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"

// Marks the choice in force among a row of controls: the music on or off, the language. Mark k
// shows exactly while choice FirstChoice + k is the one in force.
class ChoiceMarks : public Engine::MonoBehaviour {
public:
    enum class Kind : std::int32_t { Music = 0, Language = 1 };

    Kind Of = Kind::Music;
    std::int32_t FirstChoice = 0;
    std::vector<Engine::GameObject*> Marks;

    static void Describe(Engine::TypeInfo<ChoiceMarks>& t);

protected:
    void Update() override;

private:
    std::int32_t Current() const;
};
