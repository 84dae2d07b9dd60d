#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"

namespace Engine {

class Scene;

// A named node of a scene: an active flag, a parent, ordered children and owned components.
class GameObject : public Object {
public:
    // Creates an object at the end of the active scene's roots.
    static GameObject* Create(std::string name);
    ~GameObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    Transform& GetTransform() const { return *_transform; }
    Transform* transform() const { return _transform; }
    GameObject* Parent() const { return _parent; }
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return _children; }
    // Moves this object under a new parent (null: a root of its scene), at the end of its children.
    void SetParent(GameObject* parent);
    Scene* GetScene() const { return _scene; }
    bool IsPersistent() const;
    // "/Root/Child/This"
    std::string Path() const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive()) out.push_back(t);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->_parent)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    T* AddComponent() {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        Attach(std::move(owned), nullptr);
        return raw;
    }
    // Adds a component of a registered type by its description.
    Component* AddComponent(const TypeDesc& type);

    // Swaps the plain transform for a richer one (a UI rect) before anything refers to it.
    void ReplaceTransform(std::unique_ptr<Transform> transform);

    // Moves whenever any object is made or destroyed, gains or loses a component, changes its
    // parent or its active flag: what was gathered from the tree at one stamp is still true.
    static std::uint64_t HierarchyStamp() { return _hierarchyStamp; }
    static void TouchHierarchy() {
        ++_hierarchyStamp;
        ++_shapeStamp;
    }
    // Moves with the tree's shape alone: every change above but an active or enabled flag, so
    // what was gathered of objects and their components still holds while pages show and hide.
    static std::uint64_t ShapeStamp() { return _shapeStamp; }
    static void TouchActivity() { ++_hierarchyStamp; }

private:
    friend class Runtime;
    friend class Scene;
    friend class SceneLoader;
    static inline std::uint64_t _hierarchyStamp = 1;
    static inline std::uint64_t _shapeStamp = 1;
    GameObject(std::string name, Scene* scene);
    void Attach(std::unique_ptr<Component> component, const TypeDesc* type);
    void RefreshHierarchyState(std::vector<GameObject*>& changed);

    std::string _name;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    GameObject* _parent = nullptr;
    Scene* _scene = nullptr;
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<GameObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
};

template <class T>
T* Component::GetComponent() const {
    return _owner->GetComponent<T>();
}

// A scene: its build index and its root objects in order.
class Scene {
public:
    Scene(int buildIndex, std::string name) : _buildIndex(buildIndex), _name(std::move(name)) {}
    int BuildIndex() const { return _buildIndex; }
    const std::string& Name() const { return _name; }
    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return _roots; }

private:
    friend class GameObject;
    friend class Runtime;
    friend class SceneLoader;
    int _buildIndex;
    std::string _name;
    std::vector<std::unique_ptr<GameObject>> _roots;
};

}  // namespace Engine
