#pragma once
#include "engine/Component.h"

namespace Engine {

template <class T>
class TypeInfo;

// Fades, locks or lets taps through a whole subtree at once.
class CanvasGroup : public Behaviour {
public:
    CanvasGroup();
    ~CanvasGroup() override;

    float alpha = 1;             // multiplied down the tree
    bool interactable = true;    // false: every control below ignores taps (they still land)
    bool blocksRaycasts = true;  // false: the graphics below take no taps; they fall through
    bool ignoreParentGroups = false;

    static void Describe(TypeInfo<CanvasGroup>& t);
};

}  // namespace Engine
