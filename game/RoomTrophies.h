#pragma once
#include <vector>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"

// What the career has bought, seen in the room every day: the best car owned through the window,
// each business owned on the desk.
class RoomTrophies : public Engine::MonoBehaviour {
public:
    std::vector<Engine::GameObject*> Cars;        // by car index, cheapest first
    std::vector<Engine::GameObject*> Businesses;  // the cup stand, the hat shop, the clothing store

    static void Describe(Engine::TypeInfo<RoomTrophies>& t);

protected:
    void Update() override;
};
