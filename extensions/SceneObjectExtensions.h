#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace Game::Scripts::Extensions {

// A destroyed component counts as absent throughout.

template <class T>
bool HasComponent(const Engine::GameObject& g) {
    return g.GetComponent<T>() != nullptr;
}
template <class T>
bool HasComponent(const Engine::Transform& t) {
    return HasComponent<T>(t.Owner());
}

// The first T on the object itself or, failing that, on the nearest ancestor that has one.
template <class T>
bool TryGetComponentInParent(const Engine::GameObject& g, T*& result) {
    result = g.GetComponentInParent<T>();
    return result != nullptr;
}
template <class T>
bool TryGetComponentInParent(const Engine::Transform& t, T*& result) {
    return TryGetComponentInParent<T>(t.Owner(), result);
}

template <class T>
T* GetOrAddComponent(Engine::GameObject& g) {
    if (T* c = g.GetComponent<T>()) return c;
    return g.AddComponent<T>();
}

namespace Detail {
Engine::Component* CopySettings(Engine::Component& comp, const Engine::Component& other);
}

// Copies the settings of `other` onto `comp`, a component of the same type, as the type registry
// lists them: for the type and each registered base, its properties, then its fields. A
// component-valued property and a transform-valued field are left alone with an error line; a
// property that fails to copy is skipped. Null, copying nothing, when the two types differ.
template <class T>
T* GetCopyOf(Engine::Component& comp, const T& other) {
    return dynamic_cast<T*>(Detail::CopySettings(comp, other));
}

// A copy of `component` on `g`: onto the component of its type that `g` already has unless
// `allowMultipleInstances`, else onto a new one. The result of that copy is returned.
Engine::Component* AddComponentCopy(Engine::GameObject& g, const Engine::Component& component,
                                    bool allowMultipleInstances);

// Destroys the objects of every child, last child first; at once, or at the end of the frame.
void DestroyAllChildren(Engine::Transform& transform, bool immediately);

// "/Canvas/Panel" for a node Panel under the root Canvas.
std::string GetFullPathInScene(const Engine::Transform& transform);

}  // namespace Game::Scripts::Extensions
