#pragma once
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/Coroutine.h"

namespace Engine {

// Wait this many seconds of game time.
struct WaitForSeconds {
    float seconds;
};
// Wait until the next frame's routine step.
struct NextFrame {};

// A routine: a coroutine the runtime resumes in the routines step of a frame once its wait is
// over. Start one with MonoBehaviour::StartCoroutine; it stops when its object is deactivated or
// destroyed.
class Routine {
public:
    struct promise_type {
        double resumeAt = 0;           // game time
        std::int64_t resumeFrame = 0;  // first frame whose routine step may resume it
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(co::coroutine_handle<promise_type>::from_promise(*this));
        }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        co::suspend_always await_transform(WaitForSeconds w);
        co::suspend_always await_transform(NextFrame);
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(o._handle, {});
        }
        return *this;
    }
    ~Routine() {
        if (_handle) _handle.destroy();
    }
    co::coroutine_handle<promise_type> Release() { return std::exchange(_handle, {}); }

private:
    explicit Routine(co::coroutine_handle<promise_type> h) : _handle(h) {}
    co::coroutine_handle<promise_type> _handle;
};

}  // namespace Engine
