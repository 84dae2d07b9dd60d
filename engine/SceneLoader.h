#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/TypeRegistry.h"

namespace Engine {

// Builds object trees from scene and template files. Everything that can be checked is checked
// here: a bad file is one DataError naming the file, the object path and the field.
class SceneLoader {
public:
    // JSON with comments allowed.
    static Json ParseFile(const std::string& path);
    static Json ParseText(std::string_view text, std::string_view file);

    // Builds the roots listed in doc["objects"] at the end of `scene`'s roots. No callbacks run:
    // the runtime activates the objects once they are in a running scene.
    static void Build(const Json& doc, const std::string& file, Scene& scene);

    // Object-level keys that later layers understand (the UI's "rect", say).
    using ObjectKeyHandler = std::function<void(GameObject&, const Json&, LoadContext&)>;
    static void RegisterObjectKey(std::string key, ObjectKeyHandler handler);

private:
    static GameObject* BuildIncluded(const Json& j, Scene& scene, GameObject* parent, LoadContext& ctx);
    static GameObject* BuildObject(const Json& j, Scene& scene, GameObject* parent, LoadContext& ctx);
    static void BuildComponent(GameObject& o, const Json& j, LoadContext& ctx);
};

}  // namespace Engine
