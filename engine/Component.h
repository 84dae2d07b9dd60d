#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"

namespace Engine {

class GameObject;
class Transform;
struct TypeDesc;

// Something attached to a game object. Owned by its object; dies with it.
class MonoBehaviour;

class Component : public Object {
public:
    GameObject& Owner() const { return *_owner; }
    GameObject* gameObject() const { return _owner; }
    Transform& GetTransform() const;
    // The registry's description of this component's type; null for types never registered.
    const TypeDesc* Type() const { return _type; }
    std::string_view TypeName() const;

    template <class T>
    T* GetComponent() const;

private:
    friend class GameObject;
    friend class Runtime;
    GameObject* _owner = nullptr;
    const TypeDesc* _type = nullptr;
    MonoBehaviour* _behaviour = nullptr;  // this, when it has callbacks: found once, not every frame
};

// A component that can be switched on and off.
class Behaviour : public Component {
public:
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

private:
    friend class Runtime;
    friend class SceneLoader;
    bool _enabled = true;
};

}  // namespace Engine
