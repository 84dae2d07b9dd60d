#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/TypeRegistry.h"

namespace Engine {

// Builds object trees from scene and template files. Everything that can be checked is checked
// here: a bad file is one DataError naming the file, the object path and the field.
//
// Parts. An object written {"include": "parts/Hud.json", ...} is the one object of that file (a
// path below the including file's folder), with the other keys written beside "include" in place
// of its own (a part's "name", "active" or "rect" set where it is used). A part may include parts
// of its own, relative to its own folder; one that comes back round to itself is an error.
//
// A part written once can stand in many places: "with" gives it its owner's values, and in the
// part "${name}" inside a text is that value's text, while a text that is just "${name}" is the
// value itself (a number, a list). So the part's names, and the references between them, are
// made from what its owner says: one car row included seven times as
//   {"include": "CarRow.json", "with": {"n": 3, "icon": "🚙"}}
// names its objects "Car${n}Art", "BuyCar${n}" and refers to them so. A part further down takes
// its owner's values under its own "with". A "${name}" its owner does not give is an error.
// References resolve across the whole scene file, parts included, by name (unique) or /path.
class SceneLoader {
public:
    // JSON with comments allowed.
    static Json ParseFile(const std::string& path);
    static Json ParseText(std::string_view text, std::string_view file);

    // Builds the roots listed in doc["objects"] at the end of `scene`'s roots. No callbacks run:
    // the runtime activates the objects once they are in a running scene.
    static void Build(const Json& doc, const std::string& file, Scene& scene);

    // The same build a few objects at a time, in the same order and with the same checks, for a
    // start that lets the page breathe. `doc` and `scene` must outlive it.
    class Steps {
    public:
        Steps(const Json& doc, std::string file, Scene& scene);
        ~Steps();
        // Builds objects until `timeUp` answers true after one; true once every object is built
        // and the file's references are resolved.
        bool Step(const std::function<bool()>* timeUp);

    private:
        struct Pending;
        void BuildNext(Pending p);
        void Resolve();
        Scene& _scene;
        LoadContext _ctx;
        std::size_t _firstNew;
        std::vector<Pending> _stack;  // objects still to build, the next one last
    };

    // Object-level keys that later layers understand (the UI's "rect", say).
    using ObjectKeyHandler = std::function<void(GameObject&, const Json&, LoadContext&)>;
    static void RegisterObjectKey(std::string key, ObjectKeyHandler handler);

private:
    static std::shared_ptr<Json> MergeIncluded(const Json& j, const std::vector<std::string>& parts,
                                               LoadContext& ctx, std::string& partFile);
    static GameObject* BuildObject(const Json& j, Scene& scene, GameObject* parent, LoadContext& ctx);
    static void BuildComponent(GameObject& o, const Json& j, LoadContext& ctx);
};

}  // namespace Engine
