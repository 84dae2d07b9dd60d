#include "engine/GameObject.h"

#include "engine/Log.h"
#include "engine/MonoBehaviour.h"
#include "engine/Runtime.h"
#include "engine/TypeRegistry.h"

namespace Engine {

GameObject::GameObject(std::string name, Scene* scene) : _name(std::move(name)), _scene(scene) {
    TouchHierarchy();
    auto t = std::make_unique<Transform>();
    t->_owner = this;
    t->_type = TypeRegistry::FindFor(typeid(Transform));
    _transform = t.get();
    _components.push_back(std::move(t));
}

GameObject::~GameObject() {
    TouchHierarchy();
    // Children first, then components, so nothing outlives what it points at.
    _children.clear();
    _components.clear();
}

GameObject* GameObject::Create(std::string name) { return Runtime::Current().CreateObject(std::move(name)); }

bool GameObject::IsPersistent() const {
    Runtime* rt = Runtime::TryCurrent();
    return rt && _scene == &rt->PersistentScene();
}

std::string GameObject::Path() const {
    std::string p = _parent ? _parent->Path() : std::string();
    p += '/';
    p += _name;
    return p;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    TouchActivity();
    if (Runtime* rt = Runtime::TryCurrent())
        rt->OnActiveChanged(*this);
    else
        _activeInHierarchy = active && (!_parent || _parent->_activeInHierarchy);
}

void GameObject::SetParent(GameObject* parent) {
    for (GameObject* p = parent; p; p = p->_parent)
        if (p == this) throw std::invalid_argument("an object cannot become its own descendant");
    if (parent == _parent) return;
    TouchHierarchy();
    std::unique_ptr<GameObject> self;
    auto& from = _parent ? _parent->_children : _scene->_roots;
    for (auto it = from.begin(); it != from.end(); ++it)
        if (it->get() == this) {
            self = std::move(*it);
            from.erase(it);
            break;
        }
    _parent = parent;
    if (parent) {
        std::vector<GameObject*> stack{this};
        while (!stack.empty()) {  // the subtree moves to the parent's scene
            GameObject* g = stack.back();
            stack.pop_back();
            g->_scene = parent->_scene;
            for (auto& c : g->_children) stack.push_back(c.get());
        }
        parent->_children.push_back(std::move(self));
    } else {
        _scene->_roots.push_back(std::move(self));
    }
    if (Runtime* rt = Runtime::TryCurrent()) rt->OnActiveChanged(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component, const TypeDesc* type) {
    Component* c = component.get();
    c->_owner = this;
    c->_type = type ? type : TypeRegistry::FindFor(typeid(*c));
    c->_behaviour = dynamic_cast<MonoBehaviour*>(c);
    _components.push_back(std::move(component));
    TouchHierarchy();
    if (Runtime* rt = Runtime::TryCurrent()) rt->OnComponentAttached(*c);
}

Component* GameObject::AddComponent(const TypeDesc& type) {
    if (!type.create)
        throw std::invalid_argument("component type " + type.name + " cannot be added on its own");
    auto c = type.create();
    Component* raw = c.get();
    Attach(std::move(c), &type);
    return raw;
}

void GameObject::ReplaceTransform(std::unique_ptr<Transform> transform) {
    transform->_owner = this;
    const Transform& kind = *transform;
    transform->_type = TypeRegistry::FindFor(typeid(kind));
    transform->localPosition = _transform->localPosition;
    transform->localScale = _transform->localScale;
    _transform = transform.get();
    _components.front() = std::move(transform);
    TouchHierarchy();  // what was gathered from the tree may hold the old transform
}

// ---------------------------------------------------------------------------------------------

Transform& Component::GetTransform() const { return _owner->GetTransform(); }

std::string_view Component::TypeName() const {
    return _type ? std::string_view(_type->name) : "(unregistered)";
}

void Behaviour::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    GameObject::TouchActivity();
    if (Runtime* rt = Runtime::TryCurrent()) rt->OnEnabledChanged(*this);
}

bool Behaviour::IsActiveAndEnabled() const { return _enabled && Owner().ActiveInHierarchy(); }

Transform* Transform::Parent() const {
    GameObject* p = Owner().Parent();
    return p ? &p->GetTransform() : nullptr;
}

int Transform::ChildCount() const { return static_cast<int>(Owner().Children().size()); }

Transform& Transform::GetChild(int index) const {
    return Owner().Children().at(static_cast<std::size_t>(index))->GetTransform();
}

void Transform::SetParent(Transform* parent) { Owner().SetParent(parent ? &parent->Owner() : nullptr); }

// ---------------------------------------------------------------------------------------------

void MonoBehaviour::ScheduleCall(void (MonoBehaviour::*method)(), const OperationDesc* op, float seconds) {
    Runtime::Current().ScheduleCall(this, method, op, seconds);
}

void MonoBehaviour::Invoke(std::string_view operation, float seconds) {
    const OperationDesc* op = Type() ? Type()->FindOperation(operation) : nullptr;
    if (!op || op->takesInt) {
        Log::Error("Invoke: " + std::string(TypeName()) + " has no operation '" + std::string(operation) +
                   "' that takes nothing");
        return;
    }
    ScheduleCall(nullptr, op, seconds);
}

void MonoBehaviour::StartCoroutine(Routine routine) {
    Runtime::Current().StartRoutine(this, std::move(routine));
}

void MonoBehaviour::StopAllCoroutines() {
    if (Runtime* rt = Runtime::TryCurrent()) rt->StopRoutines(this);
}

}  // namespace Engine
