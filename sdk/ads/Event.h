#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace Sdk {

// An event of a service object: a list of handlers that any thread may add to, remove from or
// raise. A service raises its events on its callback thread (a worker of the service, or the main
// thread when the service is set so); handlers are called outside the event's lock, in the order
// they were added, so a handler may add or remove handlers (the change applies from the next
// raise). Handlers added while a raise is under way are not called by that raise.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Returns a token for Remove (never 0).
    std::uint64_t Add(Handler handler) {
        std::lock_guard lock(_mutex);
        _handlers.emplace_back(++_next, std::move(handler));
        return _next;
    }
    // `+=` reads like the event syntax the library was written for:
    // `ad->OnAdClicked += [this] { ... };`
    Event& operator+=(Handler handler) {
        Add(std::move(handler));
        return *this;
    }
    void Remove(std::uint64_t token) {
        std::lock_guard lock(_mutex);
        std::erase_if(_handlers, [&](const auto& h) { return h.first == token; });
    }
    void Clear() {
        std::lock_guard lock(_mutex);
        _handlers.clear();
    }
    bool Empty() const {
        std::lock_guard lock(_mutex);
        return _handlers.empty();
    }

    // Called by the service (the raising thread is the service's callback thread).
    void Raise(const Args&... args) const {
        std::vector<std::pair<std::uint64_t, Handler>> copy;
        {
            std::lock_guard lock(_mutex);
            if (_handlers.empty()) return;
            copy = _handlers;
        }
        for (auto& h : copy) h.second(args...);
    }

private:
    mutable std::mutex _mutex;
    std::vector<std::pair<std::uint64_t, Handler>> _handlers;
    std::uint64_t _next = 0;
};

}  // namespace Sdk
