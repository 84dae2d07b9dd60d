#pragma once
#include <memory>
#include <stdexcept>
#include <string>

namespace Engine {

// Shared by an object and every handle to it; says whether the object still exists.
struct LifeToken {
    bool alive = true;
};

// Base of everything that lives in a scene: game objects and their components.
class Object {
public:
    Object() : _life(std::make_shared<LifeToken>()) {}
    virtual ~Object() { _life->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    bool IsAlive() const { return _life->alive; }
    const std::shared_ptr<LifeToken>& Life() const { return _life; }

private:
    friend class Runtime;
    std::shared_ptr<LifeToken> _life;
};

// Thrown when code reaches through a handle whose object was destroyed.
class MissingReferenceError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A reference that may outlive its target: it reads as null once the target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _ptr(target), _life(target ? target->Life() : nullptr) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : _ptr(other.Get()), _life(_ptr ? _ptr->Life() : nullptr) {}

    T* Get() const { return _life && _life->alive ? _ptr : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return &operator*(); }
    T& operator*() const {
        T* p = Get();
        if (!p) throw MissingReferenceError("the object behind this reference has been destroyed");
        return *p;
    }
    // Handles compare by target, like the engine's "is it alive?" test: a dead handle equals null.
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }

private:
    T* _ptr = nullptr;
    std::shared_ptr<LifeToken> _life;
};

}  // namespace Engine
