#pragma once
#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"

// A component of the phone that does nothing yet: the phone's ad offers will live here.
class AdAndFeedback : public Engine::MonoBehaviour {
public:
    static void Describe(Engine::TypeInfo<AdAndFeedback>& t);

protected:
    void Start() override {}
    void Update() override {}
};
