#pragma once
#include <string_view>
#include <type_traits>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"

namespace Engine {

struct OperationDesc;

// A component with the engine's callbacks: the shape of every game and library component.
class MonoBehaviour : public Behaviour {
public:
    // Runs `method` once, `seconds` of game time from now, whatever the object's active state.
    // Calls are never merged or cancelled; a destroyed component's calls are dropped.
    template <class T>
    void Invoke(void (T::*method)(), float seconds) {
        static_assert(std::is_base_of_v<MonoBehaviour, T>);
        ScheduleCall(static_cast<void (MonoBehaviour::*)()>(method), nullptr, seconds);
    }
    // The same by the name of an operation the component's type registered.
    void Invoke(std::string_view operation, float seconds);

    // Runs the routine up to its first wait at once; the runtime resumes it from then on.
    void StartCoroutine(Routine routine);
    void StopAllCoroutines();

    // Component operations as the engine offers them on every component.
    template <class T>
    T* GetComponent() const {
        return Owner().GetComponent<T>();
    }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Runtime;
    // Most behaviours have no frame step of their own: the empty ones note it the first time they
    // run, and the frame passes them by from then on. Private, so that no override can call them
    // and be taken for empty; an override is still declared as usual.
    virtual void Update() { _noUpdate = true; }
    virtual void LateUpdate() { _noLateUpdate = true; }
    bool _noUpdate = false, _noLateUpdate = false;
    void ScheduleCall(void (MonoBehaviour::*method)(), const OperationDesc* op, float seconds);

    bool _awoken = false;
    bool _started = false;
    bool _enableNotified = false;      // OnEnable ran and OnDisable has not since
    std::int64_t _activatedFrame = 0;  // frame in which it first became active: starts after it
    bool _destroyQueued = false;
};

}  // namespace Engine
