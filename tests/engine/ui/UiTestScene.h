#pragma once
#include <string>
#include <string_view>

#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"
#include "tests/support/World.h"

namespace Engine::Testing {

// Counts what the UI calls on it, for scenes' click lists and triggers.
class UiProbe : public MonoBehaviour {
public:
    static inline int Calls = 0;
    static inline int Sum = 0;
    void Hit() { ++Calls; }
    void Add(int n) { Sum += n; }
    static void Describe(TypeInfo<UiProbe>& t) {
        t.Operation("Hit", &UiProbe::Hit).Operation("Add", &UiProbe::Add);
    }
};

// A world whose scene is one full-screen canvas holding `children` (a JSON array's items).
class UiWorld : public World {
public:
    explicit UiWorld(std::string_view children, int width = 1080, int height = 1920)
        : World(Prepare(children)) {
        Resize(width, height);
    }

    void Resize(int width, int height) {
        Screen::FeedSize(width, height);
        Platform().SetScreenSize(width, height);
        Ui().Layout();
    }

    // A press in one frame and the release in the next, like a quick tap.
    void Tap(Vector2 p) {
        Press(p);
        Release();
    }
    void Press(Vector2 p) {
        Platform().SetFingers({{0, p}});
        RunFrames(1);
    }
    void MoveTo(Vector2 p) { Press(p); }
    void Release() {
        Platform().SetFingers({});
        RunFrames(1);
    }

private:
    static std::string Prepare(std::string_view children) {
        ResetGlobals();
        TypeRegistry::Register<UiProbe>("UiProbe");
        UiProbe::Calls = UiProbe::Sum = 0;
        return std::string(R"({"objects":[{"name":"Probe","components":[{"type":"UiProbe"}]},)") +
               R"({"name":"Canvas","rect":{"stretch":true},"components":[{"type":"Canvas"}],"children":[)" +
               std::string(children) + "]}]}";
    }
};

}  // namespace Engine::Testing
