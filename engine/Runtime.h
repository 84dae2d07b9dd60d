#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/Platform.h"
#include "engine/PrefStore.h"
#include "engine/Routine.h"
#include "engine/TypeRegistry.h"

namespace Engine {

struct OperationDesc;
class Template;

// Frame steps that layers above the core plug into: the UI's event dispatch (step 3) and its
// layout and drawing at the end of the frame (step 9).
class FrameHook {
public:
    virtual ~FrameHook() = default;
    virtual void DispatchInput() {}
    virtual void EndOfFrame() {}
};

// The running game: its scenes, the frame loop and everything scheduled in it. One at a time.
class Runtime {
public:
    Runtime(Platform& platform, PrefStore& prefs, std::string assetsDir);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static Runtime* TryCurrent() { return _current; }

    // One frame, in the runtime's nine steps. A frame begun in parts (below) is finished instead.
    void RunFrame();
    // One frame in parts, for a first frame that lets the page breathe: BeginFrame takes the
    // input and the time, each StartStep goes on with the UI events and due calls, then starts
    // behaviours until `timeUp` answers true after one (it answers true once all have started),
    // and FinishFrame runs whatever of the frame is still to come.
    void BeginFrame();
    bool StartStep(const std::function<bool()>& timeUp);
    void FinishFrame();

    // Scenes. Build index -> file comes from assets/scenes/build.json.
    Scene& ActiveScene() { return *_active; }
    Scene& PersistentScene() { return *_persistent; }
    void LoadSceneNow(int buildIndex);
    // The same in two steps, for a start that lets the page breathe between them: the scene
    // built (and checked) from its file, then swapped in and brought alive.
    std::unique_ptr<Scene> BuildScene(int buildIndex) { return BuildSceneFile(buildIndex); }
    // Building, a few objects at a time: BeginBuildScene reads the file, and each BuildSceneStep
    // builds objects until `timeUp` answers true after one; it hands the scene over once it is
    // whole and checked (null before).
    void BeginBuildScene(int buildIndex);
    std::unique_ptr<Scene> BuildSceneStep(const std::function<bool()>& timeUp);
    void ShowScene(std::unique_ptr<Scene> scene);
    // Showing, a few behaviours at a time: BeginShowScene swaps the scene in, and each
    // ShowSceneStep wakes its behaviours (Awake, then OnEnable) in the order ShowScene would, until
    // `timeUp` answers true after one of them or the whole scene is awake (then it answers true).
    // A frame, or another scene shown, first wakes the rest: nothing runs on a half-awake scene.
    void BeginShowScene(std::unique_ptr<Scene> scene);
    bool ShowSceneStep(const std::function<bool()>& timeUp);
    bool Waking() const { return _waking != nullptr; }
    // Takes effect at the end of the frame. An index the build does not list is refused with an
    // error line: a control's wrong number must not stop the game.
    void RequestScene(int buildIndex);
    int SceneCount() const { return static_cast<int>(_sceneFiles.size()); }
    // Builds a scene from JSON text as the active scene (tests and tools).
    void LoadSceneFromText(std::string_view json, std::string_view fileName, int buildIndex = 0);
    // Builds every listed scene without running it, so bad data stops the program at start.
    void ValidateScenes();

    // Objects.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    void DestroyImmediate(GameObject* object);
    void DestroyImmediate(Component* component);
    void DontDestroyOnLoad(GameObject* object);
    GameObject* Instantiate(const Template& original, GameObject* parent = nullptr);
    // An object by unique name among the live objects, or by full /path. Null with the reason
    // in `error` when there is none or the name is ambiguous.
    GameObject* FindTarget(std::string_view nameOrPath, std::string& error) const;
    // Visits every live object: persistent ones first, then the active scene, depth-first.
    template <class F>
    void ForEachObject(F&& f) const {
        for (auto& r : _persistent->Roots()) Visit(*r, f);
        for (auto& r : _active->Roots()) Visit(*r, f);
    }

    // Scheduling.
    void ScheduleCall(MonoBehaviour* target, void (MonoBehaviour::*method)(), const OperationDesc* op,
                      float seconds);
    std::size_t PendingCalls() const { return _calls.size(); }
    void StartRoutine(MonoBehaviour* owner, Routine routine);
    void StopRoutines(MonoBehaviour* owner);
    std::size_t RunningRoutines() const;

    // Lifecycle plumbing used by GameObject and Behaviour.
    void OnComponentAttached(Component& c);
    void OnActiveChanged(GameObject& object);
    void OnEnabledChanged(Behaviour& b);

    void AddHook(FrameHook* hook) { _hooks.push_back(hook); }
    void RemoveHook(FrameHook* hook) { std::erase(_hooks, hook); }

    Platform& GetPlatform() { return _platform; }
    PrefStore& Prefs() { return _prefs; }
    void CommitPrefs();
    const std::string& AssetsDir() const { return _assetsDir; }
    const Template* LoadTemplate(std::string_view name);

private:
    struct DelayedCall {
        double due;
        std::uint64_t seq;
        MonoBehaviour* target;
        std::shared_ptr<LifeToken> life;
        void (MonoBehaviour::*method)();
        const OperationDesc* op;
    };
    struct RoutineEntry {
        co::coroutine_handle<Routine::promise_type> handle;
        MonoBehaviour* owner;
        std::shared_ptr<LifeToken> life;
        bool stopped = false;
        bool running = false;
    };

    template <class F>
    static void Visit(GameObject& o, F& f) {
        f(o);
        for (std::size_t i = 0; i < o.Children().size(); ++i) Visit(*o.Children()[i], f);
    }

    void CollectBehaviours();
    void CollectFrom(GameObject& o);
    void RunDueCalls();
    void DispatchAndRunDue();
    bool RunStarts(const std::function<bool()>* timeUp);
    void RunUpdates(bool late);
    void ResumeRoutines();
    void EndOfFrame();
    void SweepRoutines();
    static std::vector<GameObject*> PreOrder(GameObject& root);
    static void PreOrderInto(GameObject& root, std::vector<GameObject*>& order,
                             std::vector<GameObject*>& stack);
    // Where the waking of objects stands: the objects in callback order as they were when it
    // began, and the next object and component to wake. A scene's waking goes root by root.
    struct Wake {
        Scene* scene = nullptr;
        std::size_t root = 0;
        bool rootBegun = false;
        std::vector<GameObject*> order, stack;
        std::size_t object = 0, component = 0;
    };
    void Activate(GameObject& root);
    bool WakeSome(Wake& w, const std::function<bool()>* timeUp);
    bool WakeScene(Wake& w, const std::function<bool()>* timeUp);
    void FinishWaking();
    void Deactivate(GameObject& root);
    void Awaken(MonoBehaviour& b);
    void Enable(MonoBehaviour& b);
    void Disable(MonoBehaviour& b);
    void ResumeOne(std::size_t index);
    struct SceneBuild;
    std::unique_ptr<SceneBuild> StartSceneBuild(int buildIndex);
    std::unique_ptr<Scene> BuildSceneFile(int buildIndex);
    void SwapInScene(std::unique_ptr<Scene> scene);
    void Adopt(Scene& from, Scene& to, GameObject* parent);
    std::unique_ptr<GameObject> Detach(GameObject& o);

    static inline Runtime* _current = nullptr;
    Platform& _platform;
    PrefStore& _prefs;
    std::string _assetsDir;
    std::vector<std::string> _sceneFiles;
    std::unique_ptr<Scene> _persistent;
    std::unique_ptr<Scene> _active;
    int _pendingScene = -1;
    std::unique_ptr<Wake> _waking;          // the active scene, while it is still being brought alive
    std::unique_ptr<SceneBuild> _building;  // a scene being built in steps

    std::vector<MonoBehaviour*> _walk;
    // `_walk` without the behaviours known to have no Update, or no LateUpdate, of their own:
    // the frame's two passes do not even look at those.
    std::vector<MonoBehaviour*> _updates, _lateUpdates;
    std::uint64_t _walkStamp = 0;        // the hierarchy's stamp when `_walk` was gathered
    std::uint64_t _allStartedStamp = 0;  // `_walkStamp` once every behaviour of `_walk` has started
    bool _frameBegun = false;            // BeginFrame ran; FinishFrame has not yet
    bool _eventsLeft = false;            // the begun frame's UI events and due calls are to come
    bool _startsLeft = false;            // the begun frame's starts are not all done
    std::size_t _startAt = 0;            // where in `_walk` the frame's starts stand
    bool _allStartedSoFar = true;        // every behaviour passed by so far has started
    struct ActiveScratch {
        std::vector<GameObject*> order, stack, changed;
    };
    std::vector<std::unique_ptr<ActiveScratch>> _activeScratch;  // one per depth of SetActive calls
    std::size_t _activeDepth = 0;
    std::vector<DelayedCall> _calls;  // a heap: earliest due first, then scheduling order
    std::uint64_t _nextSeq = 0;
    std::vector<RoutineEntry> _routines;
    std::vector<Ref<Object>> _destroyQueue;
    std::vector<std::unique_ptr<Object>> _graveyard;  // destroyed now, freed at the frame's end
    std::vector<FrameHook*> _hooks;
    std::vector<std::pair<std::string, std::unique_ptr<Template>>> _templates;
    bool _inEndOfFrame = false;
};

// A stored object tree, loaded by name from assets/templates/<name>.json.
class Template {
public:
    Template(std::string file, Json root);
    const std::string& File() const { return _file; }
    const Json& Root() const { return *_root; }

private:
    std::string _file;
    JsonBox _root;
};

// The engine's usual static entry points.
class Resources {
public:
    // Null, with an error line, when there is no such template.
    static const Template* Load(std::string_view name) { return Runtime::Current().LoadTemplate(name); }
};

class SceneManager {
public:
    // Takes effect at the end of the frame.
    static void LoadScene(int buildIndex) { Runtime::Current().RequestScene(buildIndex); }
    static Scene& GetActiveScene() { return Runtime::Current().ActiveScene(); }
};

inline void Destroy(GameObject* o) { Runtime::Current().Destroy(o); }
inline void Destroy(Component* c) { Runtime::Current().Destroy(c); }
inline void DestroyImmediate(GameObject* o) { Runtime::Current().DestroyImmediate(o); }
inline void DestroyImmediate(Component* c) { Runtime::Current().DestroyImmediate(c); }
inline void DontDestroyOnLoad(GameObject* o) { Runtime::Current().DontDestroyOnLoad(o); }
inline GameObject* Instantiate(const Template& t, GameObject* parent = nullptr) {
    return Runtime::Current().Instantiate(t, parent);
}

}  // namespace Engine
