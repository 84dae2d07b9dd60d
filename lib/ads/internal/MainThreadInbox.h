#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace KestovaLib::Ads {

// Where the ad and consent services' callbacks land. A service may call back on a thread of its
// own; such a callback only posts its work here, and the receiver's frame step runs it on the main
// thread, in the order it was posted. So nothing of the ads library is ever touched by two threads.
//
// The receiver owns its inbox through a shared pointer and hands copies to the service's callbacks:
// a callback that comes after the receiver has gone posts into an inbox that nobody drains, which
// is harmless.
class MainThreadInbox {
public:
    using Work = std::function<void()>;

    // Any thread.
    void Post(Work work) {
        std::lock_guard lock(_mutex);
        _pending.push_back(std::move(work));
    }

    // The main thread, from the receiver's frame step. Work posted while this runs waits for the
    // next drain, so a frame's drain always ends. An empty inbox allocates nothing.
    void Drain() {
        {
            std::lock_guard lock(_mutex);
            if (_pending.empty()) return;
            _running.swap(_pending);
        }
        for (Work& w : _running) w();
        _running.clear();  // keeps its capacity for the next drain
    }

    bool Empty() const {
        std::lock_guard lock(_mutex);
        return _pending.empty();
    }

    // A new inbox for a receiver.
    static std::shared_ptr<MainThreadInbox> Make() { return std::make_shared<MainThreadInbox>(); }

private:
    mutable std::mutex _mutex;
    std::vector<Work> _pending;
    std::vector<Work> _running;  // only the draining (main) thread touches it
};

}  // namespace KestovaLib::Ads
