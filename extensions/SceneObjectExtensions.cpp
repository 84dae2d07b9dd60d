#include "extensions/SceneObjectExtensions.h"

#include <stdexcept>
#include <typeinfo>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/TypeRegistry.h"
#include "extensions/CollectionExtensions.h"

namespace Game::Scripts::Extensions {
using Engine::Component;
using Engine::FieldDesc;
using Engine::TypeDesc;

namespace {
const TypeDesc& DescriptionOf(const Component& c) {
    const TypeDesc* type = c.Type() ? c.Type() : Engine::TypeRegistry::FindFor(typeid(c));
    if (!type)
        throw std::invalid_argument(std::string("a component of an unregistered type (") + typeid(c).name() +
                                    ") has no settings that can be listed");
    return *type;
}
}  // namespace

Component* Detail::CopySettings(Component& comp, const Component& other) {
    if (typeid(comp) != typeid(other)) return nullptr;
    // The chain holds the registered types only: the engine's script and component bases are
    // never among them, so the walk ends before them.
    for (const TypeDesc* t = &DescriptionOf(comp); t; t = t->base) {
        void* dst = t->toSelf(&comp);
        const void* src = t->toSelf(const_cast<Component*>(&other));
        for (const FieldDesc& f : t->fields) {
            if (!f.isProperty || !f.writable) continue;
            try {
                if (f.referent)
                    if (const Component* value = f.referent(src)) {
                        Engine::Log::Error("component " + ToText(*value));
                        continue;
                    }
                f.copy(dst, src);
            } catch (const std::exception&) {
                // a property that cannot be copied is skipped
            }
        }
        for (const FieldDesc& f : t->fields) {
            if (f.isProperty) continue;
            if (f.referent)
                if (const Component* value = f.referent(src); dynamic_cast<const Engine::Transform*>(value)) {
                    Engine::Log::Error("component " + ToText(*value));
                    continue;
                }
            f.copy(dst, src);
        }
    }
    return &comp;
}

Component* AddComponentCopy(Engine::GameObject& g, const Component& component, bool allowMultipleInstances) {
    const TypeDesc& type = DescriptionOf(component);
    if (!allowMultipleInstances)
        for (const auto& c : g.Components())
            if (c->IsAlive() && type.isInstance(*c)) return Detail::CopySettings(*c, component);
    return Detail::CopySettings(*g.AddComponent(type), component);
}

void DestroyAllChildren(Engine::Transform& transform, bool immediately) {
    for (int i = transform.ChildCount() - 1; i >= 0; --i) {
        if (i >= transform.ChildCount()) continue;  // an OnDestroy took more than its own object
        Engine::GameObject* child = &transform.GetChild(i).Owner();
        if (immediately)
            Engine::DestroyImmediate(child);
        else
            Engine::Destroy(child);
    }
}

std::string GetFullPathInScene(const Engine::Transform& transform) {
    std::string path;
    for (const Engine::GameObject* o = &transform.Owner(); o; o = o->Parent())
        path.insert(0, "/" + o->Name());
    return path;
}

}  // namespace Game::Scripts::Extensions
