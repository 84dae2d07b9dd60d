#pragma once
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace Engine {
class GameObject;
class HeadlessPlatform;
class PrefStore;
class Runtime;
class UiSystem;
namespace Sdl {
class SoftwareFrame;
}
}  // namespace Engine

// The automation protocol: one JSON object per line in, one JSON answer per line out. Nothing a
// line holds can crash the program, end it early or reach beyond what its op is for: a bad line
// is an error answer and the next line is read.
class AdServices;

class Automation {
public:
    Automation(Engine::Runtime& runtime, Engine::HeadlessPlatform& platform, Engine::UiSystem& ui,
               Engine::PrefStore& prefs);
    ~Automation();

    // Answers one line (without its newline).
    std::string Handle(std::string_view line);
    bool Quit() const { return _quit; }
    // The simulated ad network and consent service that the `ads` and `consent` ops set and read.
    void SetAdServices(AdServices* services) { _ads = services; }

    // Reads lines until end of input or `quit`. Returns the program's exit status.
    int Run(std::istream& in, std::ostream& out);

private:
    using Json = nlohmann::ordered_json;  // answers keep "ok" first
    struct Ops;                           // the handler of each op
    Json Dispatch(const Json& request);
    void RunFrames(long count, double dt);
    Engine::GameObject& Target(const Json& request);
    Json Tap(Engine::GameObject* target, float x, float y);
    Json Get(Engine::GameObject& o);
    Json TreeNode(Engine::GameObject& o);
    Json Ads(const Json& request);
    Json Consent(const Json& request);

    Engine::Runtime& _runtime;
    Engine::HeadlessPlatform& _platform;
    Engine::UiSystem& _ui;
    Engine::PrefStore& _prefs;
    bool _quit = false;
    AdServices* _ads = nullptr;
    std::unique_ptr<Engine::Sdl::SoftwareFrame> _frame;  // made by the first screenshot
};
