#pragma once
#include "engine/Component.h"

namespace Engine {

template <class T>
class TypeInfo;

// What lies outside this object's rect is neither drawn nor tappable: a window onto moving
// pieces, such as a game's video on the stream screen.
class RectMask : public Behaviour {
public:
    RectMask();
    ~RectMask() override;
    static void Describe(TypeInfo<RectMask>& t);
};

}  // namespace Engine
