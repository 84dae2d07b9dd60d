/*
 * Drives the frame and owns the life of scenes, objects, delayed calls and routines. A frame takes
 * input and time, then runs events, due calls, starts, updates, routines and late updates; its end
 * carries out queued destroys, a requested scene change and the save commit. Starting behaviours,
 * building a scene and waking it can each be done whole or in parts, where a `timeUp` callback
 * says when to stop and a stored position says where to go on. Destroyed objects stop being alive
 * at once but stay in memory until the frame's end, because lists gathered earlier hold plain
 * pointers to them.
 */
#include "engine/Runtime.h"

#include <fmt/format.h>
#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/Time.h"

namespace Engine {
namespace {
// Runs one callback; an exception is written to the log and the frame goes on. Bad data is not
// the callback's fault: it stops the program.
template <class F>
void Guarded(const char* what, const Component* c, F&& f) {
    // Handlers are tried in order, so the one for DataError stands ahead of the general ones,
    // which would log it and go on.
    try {
        f();
    } catch (const DataError&) {
        throw;
    } catch (const std::exception& e) {
        Log::Error(fmt::format("Exception in {} of {} on {}: {}", what, c ? c->TypeName() : "?",
                               c && c->gameObject() ? c->gameObject()->Path() : "?", e.what()));
    } catch (...) {
        Log::Error(fmt::format("Exception in {} of {} on {}", what, c ? c->TypeName() : "?",
                               c && c->gameObject() ? c->gameObject()->Path() : "?"));
    }
}

// Calls due at the same time run in the order they were scheduled: due 2.0 with seq 7 comes before
// due 2.0 with seq 9.
bool Earlier(const auto& a, const auto& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; }
auto HeapOrder = [](const auto& a, const auto& b) { return Earlier(b, a); };  // min-heap
}  // namespace

// A scene file read, its scene made, and its objects still to build.
struct Runtime::SceneBuild {
    // Declared first and so destroyed last, after the steps that were made from it.
    Json doc;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<SceneLoader::Steps> steps;
};

// ResumeRoutines asks for both the time and the frame, so even a wait of 0 seconds lasts until the
// next frame.
co::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    resumeAt = Time::TimeSinceStart() + w.seconds;
    resumeFrame = Time::FrameCount() + 1;
    return {};
}

co::suspend_always Routine::promise_type::await_transform(NextFrame) {
    // Time zero has already passed, which leaves the frame number as the only thing to wait for.
    resumeAt = 0;
    resumeFrame = Time::FrameCount() + 1;
    return {};
}

Runtime::Runtime(Platform& platform, PrefStore& prefs, std::string assetsDir)
    : _platform(platform), _prefs(prefs), _assetsDir(std::move(assetsDir)) {
    // A second runtime would take over Current() and the attached store while the first still uses
    // them.
    if (_current) throw std::logic_error("only one runtime may run at a time");
    _current = this;
    PlayerPrefs::Attach(&_prefs);
    _persistent = std::make_unique<Scene>(-1, "DontDestroyOnLoad");
    // An empty scene stands in until one is shown, since the code below uses `_active` without
    // testing for null. The index -1 is one that StartSceneBuild and RequestScene refuse.
    _active = std::make_unique<Scene>(-1, "Empty");
    Time::Reset(_platform.Now(), _platform.UtcNowMs());
    Time::SetUtcOffsetMinutes(_platform.UtcOffsetMinutes());
    _walk.reserve(256);
    _updates.reserve(256);
    _lateUpdates.reserve(256);
    _calls.reserve(256);
    _routines.reserve(64);
    const std::string list = _assetsDir + "/scenes/build.json";
    if (!_assetsDir.empty() && std::filesystem::exists(list)) {
        Json j = SceneLoader::ParseFile(list);
        if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
            throw DataError(list + ": expected {\"scenes\": [file, ...]} in build order");
        for (auto& s : j["scenes"]) {
            if (!s.is_string()) throw DataError(list + ": every scene entry must be a file name");
            // The position in this list is the build index: the first entry is scene 0.
            _sceneFiles.push_back(_assetsDir + "/scenes/" + s.get<std::string>());
        }
    }
}

// Callbacks may still call Current() and set saved values here: the commit comes after them, and
// `_current` is cleared last.
Runtime::~Runtime() {
    // Quitting: every object gets its OnDisable and OnDestroy, then the store commits.
    try {
        while (!_active->Roots().empty()) DestroyImmediate(_active->Roots().front().get());
        while (!_persistent->Roots().empty()) DestroyImmediate(_persistent->Roots().front().get());
    } catch (const std::exception& e) {
        Log::Error(std::string("While quitting: ") + e.what());
    }
    // Release() took these handles out of their Routine objects, so nothing else destroys the
    // coroutines. It is done before the graveyard is emptied, while the owners are still in
    // memory.
    for (auto& r : _routines)
        if (r.handle) r.handle.destroy();
    _routines.clear();
    _graveyard.clear();
    CommitPrefs();
    // Another store may have been attached since; that one is left in place.
    if (PlayerPrefs::Store() == &_prefs) PlayerPrefs::Attach(nullptr);
    _current = nullptr;
}

Runtime& Runtime::Current() {
    if (!_current) throw std::logic_error("no runtime is running");
    return *_current;
}

// A refused commit leaves its changes pending, so HasChanges() stays true and the next frame's end
// tries again.
void Runtime::CommitPrefs() {
    if (_prefs.HasChanges()) _prefs.Commit();
}

// ---------------------------------------------------------------------------------------------
// The frame.

void Runtime::RunFrame() {
    // A frame begun with BeginFrame is only finished here; beginning it again would take input and
    // advance the time twice.
    if (_frameBegun) {
        FinishFrame();
        return;
    }
    BeginFrame();
    FinishFrame();
}

void Runtime::BeginFrame() {
    if (_frameBegun) FinishFrame();
    // A scene still being woken is woken to its end before the time advances, so its behaviours
    // carry the frame number from before this frame and may start in it.
    FinishWaking();
    _frameBegun = true;
    Input::BeginFrame();
    _platform.PumpInput();                                 // 1. input, focus, screen
    Time::Advance(_platform.Now(), _platform.UtcNowMs());  // 2. time
    Time::SetUtcOffsetMinutes(_platform.UtcOffsetMinutes());
    // These two flags record which parts of the frame are outstanding, so StartStep and
    // FinishFrame can share the work without doing a part twice.
    _eventsLeft = true;
    _startsLeft = true;
}

void Runtime::DispatchAndRunDue() {
    // Cleared first, so the events are not dispatched a second time if a hook throws.
    _eventsLeft = false;
    for (std::size_t i = 0; i < _hooks.size(); ++i) _hooks[i]->DispatchInput();  // 3. UI events
    RunDueCalls();                                                               // 4.
}

// True means there is nothing left to start; false means the time ran out and the caller should
// come again or call FinishFrame. Events and due calls run as one piece, and the time is asked
// about only after them.
bool Runtime::StartStep(const std::function<bool()>& timeUp) {
    if (!_frameBegun || !_startsLeft) return true;
    if (_eventsLeft) {
        DispatchAndRunDue();
        if (timeUp()) return false;
    }
    return RunStarts(&timeUp);
}

void Runtime::FinishFrame() {
    if (!_frameBegun) return;
    if (_eventsLeft) DispatchAndRunDue();
    if (_startsLeft) RunStarts(nullptr);  // 5.
    // Cleared before the updates: a callback that calls FinishFrame returns at once, and a
    // DataError out of an update does not leave a frame to be finished again.
    _frameBegun = false;
    RunUpdates(false);  // 6.
    ResumeRoutines();   // 7.
    RunUpdates(true);   // 8.
    EndOfFrame();       // 9.
}

// Parents come before their children, and an inactive object cuts off its whole subtree.
void Runtime::CollectFrom(GameObject& o) {
    if (!o.ActiveInHierarchy()) return;
    for (auto& c : o.Components())
        if (c->_behaviour) _walk.push_back(c->_behaviour);
    for (auto& child : o.Children()) CollectFrom(*child);
}

void Runtime::CollectBehaviours() {
    // The tree is walked again only when it changed since the list was made.
    if (_walkStamp == GameObject::HierarchyStamp()) return;
    _walkStamp = GameObject::HierarchyStamp();
    _walk.clear();
    // Persistent objects are gathered first, so their behaviours start and update ahead of the
    // active scene's.
    for (auto& r : _persistent->Roots()) CollectFrom(*r);
    for (auto& r : _active->Roots()) CollectFrom(*r);
    _updates.clear();
    _lateUpdates.clear();
    for (MonoBehaviour* b : _walk) {
        if (!b->_noUpdate) _updates.push_back(b);
        if (!b->_noLateUpdate) _lateUpdates.push_back(b);
    }
}

void Runtime::RunDueCalls() {
    const std::uint64_t limit = _nextSeq;  // calls scheduled by these calls wait for the next frame
    const double now = Time::TimeSinceStart();
    // A call that schedules itself again with no delay is due at once, but its seq is not below
    // the limit, so the loop ends instead of running it forever.
    while (!_calls.empty() && _calls.front().due <= now && _calls.front().seq < limit) {
        std::pop_heap(_calls.begin(), _calls.end(), HeapOrder);
        // Taken off the heap before it runs, because the callback may schedule more calls and so
        // move the entries.
        DelayedCall call = std::move(_calls.back());
        _calls.pop_back();
        // The target may have been freed since it was scheduled, so the life record is asked
        // before the pointer is used.
        if (!call.life->alive) continue;
        Guarded("a delayed call", call.target, [&] {
            // An entry without a method carries an operation instead.
            if (call.method)
                (call.target->*call.method)();
            else
                call.op->call(*call.target, 0);
        });
    }
}

// Starts the frame's behaviours from where they stand; false when `timeUp` stopped it first. A
// frame started in parts goes on over the list it began with, as one unbroken pass would.
bool Runtime::RunStarts(const std::function<bool()>* timeUp) {
    // Position 0 means a new pass. Otherwise `_walk` is still the list the earlier part stopped
    // in, and gathering again would make the position meaningless.
    if (_startAt == 0) {
        CollectBehaviours();
        _allStartedSoFar = true;
        // Once everything gathered has started, nothing can start before the tree changes.
        if (_allStartedStamp == _walkStamp) {
            _startsLeft = false;
            return true;
        }
    }
    const std::int64_t frame = Time::FrameCount();
    while (_startAt < _walk.size()) {
        MonoBehaviour* b = _walk[_startAt++];
        // Destroyed behaviours stay in the list, and their memory lasts until the frame's end, so
        // they can still be asked here.
        if (!b->IsAlive() || b->_started) continue;
        // Off, or became active this frame (it starts next frame): still to start.
        if (!b->_enabled || !b->Owner().ActiveInHierarchy() || b->_activatedFrame >= frame) {
            _allStartedSoFar = false;
            continue;
        }
        // Set before the call, so a Start that throws is not run again in the next frame.
        b->_started = true;
        Guarded("Start", b, [b] { b->Start(); });
        // Asked only after a Start has run and while entries remain. So a call that stops early
        // has started at least one behaviour, and a pass that reached its end goes on to the
        // bookkeeping below.
        if (timeUp && _startAt < _walk.size() && (*timeUp)()) return false;
    }
    // If a Start changed the tree, the stamps differ and the shortcut is not recorded, so the next
    // frame gathers and looks again.
    if (_allStartedSoFar && _walkStamp == GameObject::HierarchyStamp()) _allStartedStamp = _walkStamp;
    _startAt = 0;
    _startsLeft = false;
    return true;
}

void Runtime::RunUpdates(bool late) {
    CollectBehaviours();
    std::vector<MonoBehaviour*>& pass = late ? _lateUpdates : _updates;
    bool emptyFound = false;
    for (std::size_t i = 0; i < pass.size(); ++i) {
        MonoBehaviour* b = pass[i];
        // Found empty in an earlier frame: left out of this pass's list from now on.
        if (late ? b->_noLateUpdate : b->_noUpdate) {
            emptyFound = true;
            continue;
        }
        // Asked anew at each turn, because an update earlier in this pass may have destroyed this
        // behaviour or switched it off. One that has not had its Start yet gets no updates either.
        if (!b->IsAlive() || !b->_started || !b->_enabled || !b->Owner().ActiveInHierarchy()) continue;
        if (late)
            Guarded("LateUpdate", b, [b] { b->LateUpdate(); });
        else
            Guarded("Update", b, [b] { b->Update(); });
    }
    // Every behaviour listed is still in memory until the frame ends (the destroyed ones too).
    if (emptyFound)
        std::erase_if(pass,
                      [late](const MonoBehaviour* b) { return late ? b->_noLateUpdate : b->_noUpdate; });
}

// The order matters: the commit follows the destroys and the scene change, so values saved in
// their callbacks go into this frame's write. The graveyard is emptied only after the hooks and
// the routine sweep.
void Runtime::EndOfFrame() {
    _inEndOfFrame = true;
    // The size is read at each step, so objects that an OnDestroy queues are destroyed in this
    // same pass. An object queued twice is destroyed once, because DestroyImmediate asks whether
    // it is alive.
    for (std::size_t i = 0; i < _destroyQueue.size(); ++i) {
        Object* o = _destroyQueue[i].Get();
        if (!o) continue;
        if (auto* g = dynamic_cast<GameObject*>(o))
            DestroyImmediate(g);
        else if (auto* c = dynamic_cast<Component*>(o))
            DestroyImmediate(c);
    }
    _destroyQueue.clear();
    if (_pendingScene >= 0) {
        const int index = _pendingScene;
        // Cleared before the load, so a scene requested by the new scene's callbacks is kept for
        // the next frame's end.
        _pendingScene = -1;
        LoadSceneNow(index);
    }
    CommitPrefs();
    for (std::size_t i = 0; i < _hooks.size(); ++i) _hooks[i]->EndOfFrame();
    // Ended coroutines are destroyed while the objects they belong to are still in memory.
    SweepRoutines();
    _graveyard.clear();
    _inEndOfFrame = false;
}

// ---------------------------------------------------------------------------------------------
// Lifecycle.

void Runtime::Awaken(MonoBehaviour& b) {
    if (b._awoken) return;
    // Set before the callback, so an Awake that leads back here does not run twice.
    b._awoken = true;
    Guarded("Awake", &b, [&b] { b.Awake(); });
}

void Runtime::Enable(MonoBehaviour& b) {
    if (b._enableNotified || !b.IsAlive()) return;
    // This flag pairs the callbacks: OnEnable does not come twice in a row, and OnDisable comes
    // only after an OnEnable.
    b._enableNotified = true;
    // Stamped in frame 10, the behaviour is passed by in that frame's RunStarts (10 >= 10) and can
    // start in frame 11. One already started keeps its old stamp.
    if (!b._started) b._activatedFrame = Time::FrameCount();
    Guarded("OnEnable", &b, [&b] { b.OnEnable(); });
}

void Runtime::Disable(MonoBehaviour& b) {
    if (!b._enableNotified) return;
    b._enableNotified = false;
    Guarded("OnDisable", &b, [&b] { b.OnDisable(); });
}

// Only objects in the active or the persistent scene get callbacks. A scene still being built or a
// staging scene stays silent until it is shown or adopted.
static bool Running(const Scene* s, const Runtime& rt) {
    auto& r = const_cast<Runtime&>(rt);
    return s == &r.ActiveScene() || s == &r.PersistentScene();
}

void Runtime::OnComponentAttached(Component& c) {
    auto* b = dynamic_cast<MonoBehaviour*>(&c);
    if (!b || !Running(c.Owner().GetScene(), *this) || !c.Owner().ActiveInHierarchy()) return;
    Awaken(*b);
    // Awake may have destroyed the component, disabled it or switched its object off, so all three
    // are asked again.
    if (b->IsAlive() && b->_enabled && b->Owner().ActiveInHierarchy()) Enable(*b);
}

void Runtime::OnEnabledChanged(Behaviour& beh) {
    auto* b = dynamic_cast<MonoBehaviour*>(&beh);
    // A switch flipped on an inactive object sends nothing now; OnActiveChanged reads it when the
    // object becomes active.
    if (!b || !Running(b->Owner().GetScene(), *this) || !b->Owner().ActiveInHierarchy()) return;
    if (beh.Enabled()) {
        Awaken(*b);
        if (b->IsAlive() && b->Enabled()) Enable(*b);
    } else {
        Disable(*b);
    }
}

void Runtime::OnActiveChanged(GameObject& object) {
    GameObject::TouchActivity();
    // Recompute the subtree's flags first, then tell the components whose state changed. A
    // callback may switch other objects on or off: each depth of that has lists of its own,
    // kept from frame to frame so that showing and hiding a page allocates nothing.
    if (_activeDepth == _activeScratch.size()) {
        auto fresh = std::make_unique<ActiveScratch>();
        fresh->order.reserve(256);  // room for a whole page, so its first showing needs no more
        fresh->stack.reserve(256);
        fresh->changed.reserve(256);
        _activeScratch.push_back(std::move(fresh));
    }
    // The lists are held by pointer, so this reference stays good when a deeper call makes
    // `_activeScratch` grow.
    ActiveScratch& scratch = *_activeScratch[_activeDepth];
    ++_activeDepth;
    // Lowers the depth on each way out, also when a DataError passes through Guarded.
    struct Leave {
        std::size_t& depth;
        ~Leave() { --depth; }
    } leave{_activeDepth};
    std::vector<GameObject*>& order = scratch.order;
    std::vector<GameObject*>& changed = scratch.changed;
    PreOrderInto(object, order, scratch.stack);
    changed.clear();
    for (GameObject* g : order) {
        // A parent stands before its children in the order, so its flag is already the new one
        // here. Switch off a root and a child that is itself on becomes inactive and is listed as
        // changed; a child that was off itself does not change.
        const bool now = g->_activeSelf && (!g->_parent || g->_parent->_activeInHierarchy);
        if (now != g->_activeInHierarchy) {
            g->_activeInHierarchy = now;
            changed.push_back(g);
        }
    }
    // The flags are kept right in a scene that is not running too; only the callbacks are left
    // out.
    if (!Running(object.GetScene(), *this)) return;
    for (GameObject* g : changed) {
        if (!g->IsAlive()) continue;
        const bool active = g->_activeInHierarchy;
        // Walked by index with the size read each time, because a callback may attach components
        // and move the list's storage.
        for (std::size_t i = 0; i < g->_components.size(); ++i) {
            auto* b = dynamic_cast<MonoBehaviour*>(g->_components[i].get());
            if (!b) continue;
            if (active) {
                if (!g->_activeInHierarchy) break;  // a callback switched it off again
                Awaken(*b);
                if (b->IsAlive() && b->_enabled && g->_activeInHierarchy) Enable(*b);
            } else {
                StopRoutines(b);
                Disable(*b);
            }
        }
    }
}

// The subtree in callback order: a parent before its children, children in their order. Taken
// before any callback runs, so callbacks that reshape the tree cannot derail the walk.
std::vector<GameObject*> Runtime::PreOrder(GameObject& root) {
    std::vector<GameObject*> order, stack;
    PreOrderInto(root, order, stack);
    return order;
}

// Children are pushed last to first, so the first is taken off next. With children B and C under A
// and D under B, the order is A, B, D, C. Both lists are the caller's, so their room can be used
// again.
void Runtime::PreOrderInto(GameObject& root, std::vector<GameObject*>& order,
                           std::vector<GameObject*>& stack) {
    order.clear();
    stack.assign(1, &root);
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        order.push_back(g);
        for (auto it = g->_children.rbegin(); it != g->_children.rend(); ++it) stack.push_back(it->get());
    }
}

void Runtime::Activate(GameObject& root) {
    Wake w;
    PreOrderInto(root, w.order, w.stack);
    WakeSome(w, nullptr);
}

// Wakes `w.order` on from where it stands; false when `timeUp` stopped it first. An object is
// passed by when it is gone or inactive as its turn comes; once its turn has begun, its
// components all get theirs, as in one unbroken walk.
bool Runtime::WakeSome(Wake& w, const std::function<bool()>* timeUp) {
    for (; w.object < w.order.size(); ++w.object, w.component = 0) {
        GameObject* g = w.order[w.object];
        // Asked only before the first component, so an object whose turn was interrupted is taken
        // up again at its next one.
        if (w.component == 0 && (!g->IsAlive() || !g->_activeInHierarchy)) continue;
        while (w.component < g->_components.size()) {
            // The position moves on before the callback, so after a stop the walk continues with
            // the next component. One attached during the walk was woken by OnComponentAttached;
            // its flags turn the calls below into nothing.
            auto* b = dynamic_cast<MonoBehaviour*>(g->_components[w.component++].get());
            if (!b || !g->_activeInHierarchy) continue;
            Awaken(*b);
            if (b->IsAlive() && b->_enabled && g->_activeInHierarchy) Enable(*b);
            // This may stop after the very last component; the next call then finds nothing left
            // and returns true.
            if (timeUp && (*timeUp)()) return false;
        }
    }
    return true;
}

// The scene's roots in turn, each in the order its tree has when its turn comes (a root's
// callbacks may reshape the roots after it). False when `timeUp` stopped it first.
bool Runtime::WakeScene(Wake& w, const std::function<bool()>* timeUp) {
    for (;;) {
        if (_active.get() != w.scene) return true;  // a callback showed another scene
        if (!w.rootBegun) {
            // The count is read at each turn, so roots that callbacks append are woken too.
            if (w.root >= _active->Roots().size()) return true;
            PreOrderInto(*_active->Roots()[w.root], w.order, w.stack);
            w.object = w.component = 0;
            w.rootBegun = true;
        }
        // On a stop `rootBegun` stays set, so the next call goes on in the order already taken
        // instead of walking the root's tree anew.
        if (!WakeSome(w, timeUp)) return false;
        w.rootBegun = false;
        ++w.root;
    }
}

// ---------------------------------------------------------------------------------------------
// Objects.

GameObject* Runtime::CreateObject(std::string name, GameObject* parent) {
    GameObject::TouchHierarchy();
    auto owned = std::unique_ptr<GameObject>(
        new GameObject(std::move(name), parent ? parent->GetScene() : _active.get()));
    GameObject* o = owned.get();
    if (parent) {
        o->_parent = parent;
        // Under an inactive parent the new object is inactive as well, so components attached to
        // it get no callbacks yet.
        o->_activeInHierarchy = parent->_activeInHierarchy;
        parent->_children.push_back(std::move(owned));
    } else {
        _active->_roots.push_back(std::move(owned));
    }
    return o;
}

// A target that begins with a slash is compared with whole paths, anything else with names. The
// search does not stop at the first match, because a name that several objects share is an error
// and not a choice.
GameObject* Runtime::FindTarget(std::string_view target, std::string& error) const {
    GameObject* found = nullptr;
    int count = 0;
    const bool byPath = !target.empty() && target[0] == '/';
    ForEachObject([&](GameObject& o) {
        if (!o.IsAlive()) return;
        if (byPath ? o.Path() == target : o.Name() == target) {
            if (!found) found = &o;
            ++count;
        }
    });
    // The target is quoted back as a few lines' worth at most, never a megabyte of a request.
    constexpr std::size_t kMaxQuoted = 200;
    if (count == 0) {
        error =
            fmt::format("no object {} '{}'", byPath ? "at path" : "named", Log::Escape(target, kMaxQuoted));
        return nullptr;
    }
    if (count > 1) {
        error = fmt::format("'{}' names {} objects; use its /path", Log::Escape(target, kMaxQuoted), count);
        return nullptr;
    }
    return found;
}

// Only queues the object: it stays alive, and its behaviours go on getting their callbacks, until
// EndOfFrame.
void Runtime::Destroy(GameObject* object) {
    if (object && object->IsAlive()) _destroyQueue.emplace_back(object);
}

void Runtime::Destroy(Component* component) {
    if (component && component->IsAlive()) _destroyQueue.emplace_back(component);
}

// Only takes the object out of the list that owned it. Its `_parent` and `_scene` still name the
// old place, so a caller that puts it elsewhere must set them.
std::unique_ptr<GameObject> Runtime::Detach(GameObject& o) {
    GameObject::TouchHierarchy();
    auto& from = o._parent ? o._parent->_children : o._scene->_roots;
    for (auto it = from.begin(); it != from.end(); ++it)
        if (it->get() == &o) {
            auto owned = std::move(*it);
            from.erase(it);
            return owned;
        }
    return nullptr;
}

void Runtime::DestroyImmediate(GameObject* object) {
    GameObject::TouchHierarchy();
    if (!object || !object->IsAlive()) return;
    // Two passes over the tree: first the callbacks, while the objects in it can still reach each
    // other, then all of it is marked dead. The order is a list of this call's own, since a
    // callback may destroy other objects meanwhile.
    const std::vector<GameObject*> order = PreOrder(*object);
    const bool running = Running(object->GetScene(), *this);
    for (GameObject* g : order) {
        if (!g->IsAlive()) continue;
        for (std::size_t i = 0; i < g->_components.size(); ++i) {
            auto* b = dynamic_cast<MonoBehaviour*>(g->_components[i].get());
            if (!b || !b->IsAlive()) continue;
            StopRoutines(b);
            if (running) {
                Disable(*b);
                // A behaviour that never had its Awake gets no OnDestroy either.
                if (b->_awoken) Guarded("OnDestroy", b, [b] { b->OnDestroy(); });
            }
        }
    }
    if (!object->IsAlive()) return;  // a callback destroyed it first
    for (GameObject* g : order) {
        for (auto& c : g->_components) c->_life->alive = false;
        g->_life->alive = false;
    }
    // Freed at the frame's end: callers further up this frame may still hold plain pointers.
    if (auto owned = Detach(*object)) _graveyard.push_back(std::move(owned));
}

void Runtime::DestroyImmediate(Component* component) {
    GameObject::TouchHierarchy();
    if (!component || !component->IsAlive()) return;
    if (dynamic_cast<Transform*>(component)) {
        Log::Error("A transform cannot be destroyed; destroy its object instead");
        return;
    }
    if (auto* b = dynamic_cast<MonoBehaviour*>(component)) {
        StopRoutines(b);
        if (Running(b->Owner().GetScene(), *this)) {
            Disable(*b);
            if (b->_awoken) Guarded("OnDestroy", b, [b] { b->OnDestroy(); });
        }
    }
    // The callbacks above may have destroyed this component already; then it is in the graveyard.
    if (!component->IsAlive()) return;
    component->_life->alive = false;
    auto& list = component->Owner()._components;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == component) {
            _graveyard.push_back(std::move(*it));
            list.erase(it);
            // Touched again now that the list has changed, so a walk made during the callbacks
            // counts as out of date.
            GameObject::TouchHierarchy();
            break;
        }
}

void Runtime::DontDestroyOnLoad(GameObject* object) {
    GameObject::TouchHierarchy();
    if (!object || !object->IsAlive() || object->GetScene() == _persistent.get()) return;
    GameObject* root = object;
    if (root->_parent) {  // only whole trees persist: a child is lifted out as a root
        auto owned = Detach(*root);
        root->_parent = nullptr;
        // Without a parent it is looked for among its scene's roots, so it is put there for the
        // Detach below to find.
        _active->_roots.push_back(std::move(owned));
    }
    auto owned = Detach(*root);
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        // The whole tree must name its new scene, because Running and Detach go by this pointer.
        g->_scene = _persistent.get();
        for (auto& c : g->_children) stack.push_back(c.get());
    }
    _persistent->_roots.push_back(std::move(owned));
}

void Runtime::Adopt(Scene& from, Scene& to, GameObject* parent) {
    GameObject::TouchHierarchy();
    for (auto& r : from._roots) {
        std::vector<GameObject*> stack{r.get()};
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            // Instantiate adopts from a scene that lives only for its call, so no object may go on
            // pointing at it.
            g->_scene = &to;
            for (auto& c : g->_children) stack.push_back(c.get());
        }
        if (parent) {
            r->_parent = parent;
            // Only the flags are set here, without callbacks; Instantiate sends those through
            // Activate once the tree is in place.
            r->_activeInHierarchy = r->_activeSelf && parent->_activeInHierarchy;
            // Children of the adopted root follow its state.
            std::vector<GameObject*> sub{r.get()};
            while (!sub.empty()) {
                GameObject* g = sub.back();
                sub.pop_back();
                for (auto& c : g->_children) {
                    c->_activeInHierarchy = c->_activeSelf && g->_activeInHierarchy;
                    sub.push_back(c.get());
                }
            }
            parent->_children.push_back(std::move(r));
        } else {
            to._roots.push_back(std::move(r));
        }
    }
    from._roots.clear();
}

GameObject* Runtime::Instantiate(const Template& original, GameObject* parent) {
    GameObject::TouchHierarchy();
    // Built apart from the running scene: a bad template throws before anything has joined the
    // game, and no callback runs until the whole tree exists.
    Scene staging(-1, "staging");
    SceneLoader::Build(original.Root(), original.File(), staging);
    if (staging.Roots().size() != 1)
        throw DataError(original.File() + ": a template holds exactly one root object");
    GameObject* root = staging.Roots().front().get();
    Adopt(staging, parent ? *parent->GetScene() : *_active, parent);
    Activate(*root);
    return root;
}

Template::Template(std::string file, Json root) : _file(std::move(file)), _root(std::move(root)) {}

// The file is read on the first request and the template kept under its name. An unknown name is
// logged and gives null, while a file with bad content throws.
const Template* Runtime::LoadTemplate(std::string_view name) {
    for (auto& [n, t] : _templates)
        if (n == name) return t.get();
    const std::string file = _assetsDir + "/templates/" + std::string(name) + ".json";
    // A slash or two dots in the name could lead out of the templates folder.
    if (name.empty() || name.find('/') != std::string_view::npos ||
        name.find("..") != std::string_view::npos || !std::filesystem::exists(file)) {
        Log::Error("No template named '" + std::string(name) + "'");
        return nullptr;
    }
    auto t = std::make_unique<Template>(file, SceneLoader::ParseFile(file));
    {  // validate the whole tree now, not at its first copy
        Scene staging(-1, "staging");
        SceneLoader::Build(t->Root(), file, staging);
        if (staging.Roots().size() != 1) throw DataError(file + ": a template holds exactly one root object");
    }
    _templates.emplace_back(std::string(name), std::move(t));
    // The template is held by pointer, so the address handed out stays good while the list grows.
    return _templates.back().second.get();
}

// ---------------------------------------------------------------------------------------------
// Scenes.

std::unique_ptr<Runtime::SceneBuild> Runtime::StartSceneBuild(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCount())
        throw DataError(
            fmt::format("no scene with build index {} (the build lists {})", buildIndex, SceneCount()));
    const std::string& file = _sceneFiles[static_cast<std::size_t>(buildIndex)];
    auto build = std::make_unique<SceneBuild>();
    build->doc = SceneLoader::ParseFile(file);
    const Json& doc = build->doc;
    std::string name = std::filesystem::path(file).stem().string();
    if (doc.is_object() && doc.contains("name") && doc["name"].is_string())
        name = doc["name"].get<std::string>();
    build->scene = std::make_unique<Scene>(buildIndex, name);
    // Made from the document and the scene where they lie inside the build, since the build
    // outlives this call and is worked on in steps.
    build->steps = std::make_unique<SceneLoader::Steps>(doc, file, *build->scene);
    return build;
}

std::unique_ptr<Scene> Runtime::BuildSceneFile(int buildIndex) {
    std::unique_ptr<SceneBuild> build = StartSceneBuild(buildIndex);
    // Without a time limit the one step builds the whole scene.
    build->steps->Step(nullptr);
    return std::move(build->scene);
}

void Runtime::BeginBuildScene(int buildIndex) { _building = StartSceneBuild(buildIndex); }

std::unique_ptr<Scene> Runtime::BuildSceneStep(const std::function<bool()>& timeUp) {
    // Null means that the scene is not finished yet, or that no build was begun.
    if (!_building || !_building->steps->Step(&timeUp)) return nullptr;
    std::unique_ptr<Scene> scene = std::move(_building->scene);
    _building.reset();
    return scene;
}

void Runtime::ValidateScenes() {
    // The scenes are built and dropped again. None of them is ever the active one, so no callbacks
    // run.
    for (int i = 0; i < SceneCount(); ++i) BuildSceneFile(i);
    // Templates are data like scenes: a bad one stops the game now, not at its first copy, when
    // the game would run on without it.
    const std::filesystem::path dir = _assetsDir + "/templates";
    std::error_code ec;
    if (_assetsDir.empty() || !std::filesystem::is_directory(dir, ec)) return;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    // A directory lists its files in no fixed order; sorted, the same bad template is reported
    // first each time.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) LoadTemplate(name);
}

void Runtime::SwapInScene(std::unique_ptr<Scene> scene) {
    BeginShowScene(std::move(scene));
    FinishWaking();
}

void Runtime::ShowScene(std::unique_ptr<Scene> scene) { SwapInScene(std::move(scene)); }

void Runtime::BeginShowScene(std::unique_ptr<Scene> scene) {
    // A scene still being woken is finished before it is taken down.
    FinishWaking();
    GameObject::TouchHierarchy();
    // The old scene's objects go, persistent ones stay; then the new scene comes alive.
    while (!_active->Roots().empty()) DestroyImmediate(_active->Roots().front().get());
    _active = std::move(scene);
    // The new scene is active from here on, but its objects get their callbacks only through
    // ShowSceneStep or FinishWaking.
    _waking = std::make_unique<Wake>();
    _waking->scene = _active.get();
}

bool Runtime::ShowSceneStep(const std::function<bool()>& timeUp) {
    if (!_waking) return true;
    // Held here while it runs: a callback that shows another scene starts a waking of its own.
    std::unique_ptr<Wake> w = std::move(_waking);
    if (!WakeScene(*w, &timeUp)) {
        // Put back to go on with next time, unless a callback began to show another scene; then
        // that waking takes its place.
        if (!_waking) _waking = std::move(w);
        return false;
    }
    // Still false when a callback left a newer scene to wake.
    return !_waking;
}

void Runtime::FinishWaking() {
    // A loop, because callbacks may begin to show yet another scene.
    while (_waking) {
        std::unique_ptr<Wake> w = std::move(_waking);
        WakeScene(*w, nullptr);
    }
}

void Runtime::RequestScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        Log::Error(
            fmt::format("No scene with build index {} (the build lists {})", buildIndex, SceneCount()));
        return;
    }
    // Only remembered until the frame's end, where EndOfFrame loads it; a later request in the
    // same frame replaces it.
    _pendingScene = buildIndex;
}

// The new scene is built in full before the old one is touched, so bad data throws with the old
// scene still in place.
void Runtime::LoadSceneNow(int buildIndex) { SwapInScene(BuildSceneFile(buildIndex)); }

void Runtime::LoadSceneFromText(std::string_view json, std::string_view fileName, int buildIndex) {
    auto scene = std::make_unique<Scene>(buildIndex, std::string(fileName));
    SceneLoader::Build(SceneLoader::ParseText(json, fileName), std::string(fileName), *scene);
    SwapInScene(std::move(scene));
}

// ---------------------------------------------------------------------------------------------
// Delayed calls and routines.

void Runtime::ScheduleCall(MonoBehaviour* target, void (MonoBehaviour::*method)(), const OperationDesc* op,
                           float seconds) {
    // The life record is stored beside the pointer so RunDueCalls can tell whether the target is
    // gone. With no delay, a call scheduled in an update runs in the next frame's due calls.
    _calls.push_back({Time::TimeSinceStart() + seconds, _nextSeq++, target, target->Life(), method, op});
    std::push_heap(_calls.begin(), _calls.end(), HeapOrder);
}

void Runtime::StartRoutine(MonoBehaviour* owner, Routine routine) {
    // The coroutine now belongs to this class, which must destroy it by hand: below when it is
    // refused, otherwise in the sweep.
    auto handle = routine.Release();
    if (!handle) return;
    if (!owner->IsAlive() || !owner->Owner().ActiveInHierarchy()) {
        Log::Error(fmt::format("Routine of {} on {} not started: its object is inactive", owner->TypeName(),
                               owner->Owner().Path()));
        handle.destroy();
        return;
    }
    _routines.push_back({handle, owner, owner->Life()});
    // Runs at once up to its first wait, inside the caller's StartRoutine.
    ResumeOne(_routines.size() - 1);
}

void Runtime::ResumeOne(std::size_t index) {
    // Handle and owner are copied, because a routine that starts another may move the list's
    // storage.
    auto handle = _routines[index].handle;
    MonoBehaviour* owner = _routines[index].owner;
    // Keeps the sweep from destroying a coroutine that is in the middle of running.
    _routines[index].running = true;
    Guarded("a routine", owner, [&] {
        handle.resume();
        // The promise caught the exception inside the coroutine; thrown again here, it is logged
        // by Guarded, or passed on if it is a DataError.
        if (handle.promise().error) std::rethrow_exception(std::exchange(handle.promise().error, nullptr));
    });
    // The list may have grown while it ran: find the entry again by position, which never moves
    // until the sweep.
    RoutineEntry& e = _routines[index];
    e.running = false;
    if (handle.done()) e.stopped = true;
}

// Only marks the entries, since the caller may be one of these very routines; the sweep destroys
// them later.
void Runtime::StopRoutines(MonoBehaviour* owner) {
    for (auto& r : _routines)
        if (r.owner == owner) r.stopped = true;
}

std::size_t Runtime::RunningRoutines() const {
    std::size_t n = 0;
    for (auto& r : _routines) n += !r.stopped && r.life->alive;
    return n;
}

void Runtime::ResumeRoutines() {
    const double now = Time::TimeSinceStart();
    const std::int64_t frame = Time::FrameCount();
    const std::size_t count = _routines.size();  // routines started now wait for the next frame
    for (std::size_t i = 0; i < count; ++i) {
        RoutineEntry& r = _routines[i];
        if (r.stopped || !r.life->alive) {
            r.stopped = true;
            continue;
        }
        const auto& p = r.handle.promise();
        // WaitForSeconds of 0.5 at time 10.0 in frame 100 sets 10.5 and frame 101: the routine
        // goes on in the first frame from 101 whose time has reached 10.5.
        if (p.resumeFrame > frame || p.resumeAt > now) continue;
        // `r` and `p` must not be used after this call, which may make the list grow.
        ResumeOne(i);
    }
    SweepRoutines();
}

// Closes the gaps in place and keeps the order: A, a stopped B and C become A and C. Positions
// change here, so an index into the list does not outlast a sweep.
void Runtime::SweepRoutines() {
    std::size_t out = 0;
    for (std::size_t i = 0; i < _routines.size(); ++i) {
        RoutineEntry& r = _routines[i];
        if (!r.life->alive) r.stopped = true;
        if (r.stopped && !r.running) {
            r.handle.destroy();
            continue;
        }
        if (out != i) _routines[out] = std::move(r);
        ++out;
    }
    _routines.resize(out);
}

}  // namespace Engine
