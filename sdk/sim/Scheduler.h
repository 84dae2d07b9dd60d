#pragma once
// The simulated services' clock and task queue: tasks due at a time of the service clock, handed
// to the callback thread (a worker of ours, the main thread's step, or a test's own thread) once
// the clock passes them.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define SC_SDK_NO_THREADS 1
#endif

namespace Sdk::Sim {

enum class Mode { Worker, Main, Manual };

class Scheduler {
public:
    explicit Scheduler(Mode mode);
    ~Scheduler();  // stops the worker; tasks not run are dropped
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    static bool ThreadsAvailable();

    void SetMode(Mode mode);  // Worker falls back to Main without threads
    Mode GetMode() const;

    // Runs `task` at clock + delay, after every earlier task of `orderKey` (0: unordered).
    void Schedule(std::function<void()> task, double delay, std::uint64_t orderKey);
    // Moves the clock to `now` (never back) and hands what fell due to the callback thread; in
    // Main and Manual mode runs it here and now. Returns the number of tasks run here.
    int SetClock(double now);
    int Advance(double seconds) { return SetClock(Now() + seconds); }
    double Now() const;
    std::size_t Pending() const;
    // Stops the worker (joined) and drops every task not run: nothing runs after it.
    void Stop();
    // Blocks until the worker has run everything handed to it.
    void WaitIdle();
    // The worker's own thread id (tests check where callbacks ran).
    std::thread::id WorkerId() const;

private:
    struct Task {
        double due;
        std::uint64_t seq;
        std::function<void()> fn;
    };
    static bool Later(const Task& a, const Task& b) { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
    void WorkerLoop();
    void StartWorkerLocked();

    mutable std::mutex _m;
    std::condition_variable _cv;      // the worker waits for ready tasks
    std::condition_variable _idleCv;  // WaitIdle waits for the worker
    Mode _mode;
    double _now = 0;
    std::uint64_t _seq = 0;
    std::vector<Task> _heap;
    std::vector<std::function<void()>> _ready;  // handed to the worker, in order
    std::vector<std::function<void()>> _batch;  // what the caller runs; kept for its capacity
    std::unordered_map<std::uint64_t, double> _lastDue;
    bool _stopping = false;
    int _running = 0;
#ifndef SC_SDK_NO_THREADS
    std::thread _worker;
#endif
    std::thread::id _workerId;
};

}  // namespace Sdk::Sim
