#pragma once
#include "engine/GameObject.h"

namespace SceneObjects {

// Shows or hides a scene object the scene may leave unset: a missing one is passed by, as the
// screens work with whatever parts their layout gives them.
inline void SetActive(Engine::GameObject* o, bool active) {
    if (o) o->SetActive(active);
}

}  // namespace SceneObjects
