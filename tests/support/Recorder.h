#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Input.h"
#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"

namespace Engine::Testing {

// A component that writes "<object>.<callback>" for every callback it gets, so a test can compare
// the order of a frame against a table.
class Recorder : public MonoBehaviour {
public:
    static inline std::vector<std::string> events;
    static inline std::function<void(Recorder&)> onUpdate;
    static inline std::function<void(Recorder&)> onAwake;
    static void Reset() {
        events.clear();
        onUpdate = nullptr;
        onAwake = nullptr;
    }
    static int CountOf(const std::string& event);

    void Ping() { Note("Ping"); }
    void Pong() { Note("Pong"); }
    void Take(int value) { Note(std::string("Take").append(std::to_string(value))); }

    // Fields for the loader's tests.
    int Count = 0;
    float Speed = 0;
    std::string Label;
    std::vector<int> Steps;
    Recorder* Peer = nullptr;
    GameObject* Target = nullptr;
    Color Tint;
    Vector2 Spot;
    DeviceOrientation Facing = DeviceOrientation::Unknown;
    std::vector<PersistentCall> Calls;

    static void Describe(TypeInfo<Recorder>& t);

protected:
    void Awake() override {
        Note("Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(std::string_view what) {
        // Appended piece by piece: g++ 12 warns falsely about overlapping copies on a + chain.
        std::string e(Owner().Name());
        e.append(".").append(what);
        events.push_back(std::move(e));
    }
};

// A component whose list must hold at least two entries, for the loader's length check.
class Needy : public Component {
public:
    std::vector<Vector2> Points;
    static void Describe(TypeInfo<Needy>& t) { t.Field("Points", &Needy::Points, 2); }
};

void RegisterTestTypes();

}  // namespace Engine::Testing
