#include "sdk/sim/Scheduler.h"

#include <algorithm>

#include "engine/Log.h"

namespace Sdk::Sim {

namespace {
// A handler that throws must not take the service's thread down with it.
void RunGuarded(std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Engine::Log::Error(e.what());
    } catch (...) {
        Engine::Log::Error("unknown exception in an ad service callback");
    }
}
}  // namespace

Scheduler::Scheduler(Mode mode) : _mode(ThreadsAvailable() || mode != Mode::Worker ? mode : Mode::Main) {
    std::lock_guard lock(_m);
    if (_mode == Mode::Worker) StartWorkerLocked();
}

Scheduler::~Scheduler() { Stop(); }

void Scheduler::Stop() {
    std::vector<Task> heap;
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard lock(_m);
        _stopping = true;
        _mode = Mode::Manual;
        heap.swap(_heap);
        ready.swap(_ready);
    }
    _cv.notify_all();
    _idleCv.notify_all();
#ifndef SC_SDK_NO_THREADS
    if (_worker.joinable()) {
        if (_worker.get_id() == std::this_thread::get_id())
            _worker.detach();
        else
            _worker.join();
    }
#endif
    // `heap` and `ready` go here, outside the lock: their tasks hold ads whose release may
    // call back into us.
}

bool Scheduler::ThreadsAvailable() {
#ifdef SC_SDK_NO_THREADS
    return false;
#else
    return true;
#endif
}

void Scheduler::StartWorkerLocked() {
#ifndef SC_SDK_NO_THREADS
    if (_worker.joinable()) return;
    _worker = std::thread([this] { WorkerLoop(); });
    _workerId = _worker.get_id();
#endif
}

void Scheduler::SetMode(Mode mode) {
    {
        std::lock_guard lock(_m);
        if (_stopping) return;
        if (mode == Mode::Worker && !ThreadsAvailable()) mode = Mode::Main;
        _mode = mode;
        if (_mode == Mode::Worker) StartWorkerLocked();
    }
    _cv.notify_all();
}

Mode Scheduler::GetMode() const {
    std::lock_guard lock(_m);
    return _mode;
}

void Scheduler::Schedule(std::function<void()> task, double delay, std::uint64_t orderKey) {
    std::lock_guard lock(_m);
    if (_stopping) return;
    double due = _now + std::max(0.0, delay);
    if (orderKey != 0) {
        if (_lastDue.size() > 512) std::erase_if(_lastDue, [&](const auto& kv) { return kv.second <= _now; });
        auto [it, fresh] = _lastDue.try_emplace(orderKey, due);
        if (!fresh) {
            due = std::max(due, it->second);
            it->second = due;
        }
    }
    _heap.push_back({due, ++_seq, std::move(task)});
    std::push_heap(_heap.begin(), _heap.end(), Later);
}

int Scheduler::SetClock(double now) {
    std::unique_lock lock(_m);
    if (now > _now) _now = now;
    // Nothing due: the common frame, which must cost nothing.
    if (_heap.empty() || _heap.front().due > _now) return 0;
    const bool here = _mode != Mode::Worker;
    auto& out = here ? _batch : _ready;
    while (!_heap.empty() && _heap.front().due <= _now) {
        std::pop_heap(_heap.begin(), _heap.end(), Later);
        out.push_back(std::move(_heap.back().fn));
        _heap.pop_back();
    }
    if (!here) {
        lock.unlock();
        _cv.notify_all();
        return 0;
    }
    // Run outside the lock: a task may schedule more (those wait for the next clock move).
    std::vector<std::function<void()>> batch;
    batch.swap(_batch);
    lock.unlock();
    for (auto& fn : batch) RunGuarded(fn);
    const int ran = static_cast<int>(batch.size());
    batch.clear();
    lock.lock();
    if (_batch.empty()) _batch.swap(batch);  // keep the capacity for the next time
    return ran;
}

double Scheduler::Now() const {
    std::lock_guard lock(_m);
    return _now;
}

std::size_t Scheduler::Pending() const {
    std::lock_guard lock(_m);
    return _heap.size() + _ready.size() + static_cast<std::size_t>(_running);
}

void Scheduler::WaitIdle() {
    std::unique_lock lock(_m);
    _idleCv.wait(lock,
                 [&] { return (_ready.empty() && _running == 0) || _stopping || _mode != Mode::Worker; });
}

std::thread::id Scheduler::WorkerId() const {
    std::lock_guard lock(_m);
    return _workerId;
}

void Scheduler::WorkerLoop() {
    std::vector<std::function<void()>> batch;
    std::unique_lock lock(_m);
    for (;;) {
        _cv.wait(lock, [&] { return _stopping || !_ready.empty(); });
        if (_stopping) return;
        batch.swap(_ready);
        _running = static_cast<int>(batch.size());
        lock.unlock();
        for (auto& fn : batch) RunGuarded(fn);
        batch.clear();
        lock.lock();
        _running = 0;
        if (_ready.empty()) _idleCv.notify_all();
    }
}

}  // namespace Sdk::Sim
