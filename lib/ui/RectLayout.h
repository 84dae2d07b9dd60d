#pragma once
#include <vector>

#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/TypeRegistry.h"

namespace Engine {
class RectTransform;
}

namespace KestovaLib::Ui {

// One object's rect in a layout, written as a scene writes an object's own "rect".
struct RectOverride {
    Engine::Ref<Engine::RectTransform> target;  // a handle: the layout may outlive its targets
    Engine::Vector2 anchorMin{0.5f, 0.5f};
    Engine::Vector2 anchorMax{0.5f, 0.5f};
    Engine::Vector2 pivot{0.5f, 0.5f};
    Engine::Vector2 anchoredPosition;
    Engine::Vector2 sizeDelta{100, 100};
    float scale = 1;         // a panel that keeps its upright contents, shrunk to fit a shorter screen
    Engine::JsonBox source;  // as written, for the inspector
};

// The rects of one orientation for objects that stay the same widgets in both: shown (by an
// OrientationLayoutSwitch), it moves its targets to its rects; hidden, it puts back the rects
// they had before. So the labels and buttons the game writes to are never duplicated.
class RectLayout : public Engine::MonoBehaviour {
public:
    static void Describe(Engine::TypeInfo<RectLayout>& t);

    std::vector<RectOverride> _rects;  // scene data

    bool Applied() const { return _applied; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Saved {
        Engine::Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        float scaleX = 1, scaleY = 1;
    };
    std::vector<Saved> _saved;
    bool _applied = false;
};

}  // namespace KestovaLib::Ui

namespace Engine {
// {"target": "Name" or "/Path", "rect": {...the keys of an object's "rect"...}, "scale": 0.8}
template <>
struct FieldCodec<KestovaLib::Ui::RectOverride> {
    static constexpr FieldKind kKind = FieldKind::Record;
    static void Load(KestovaLib::Ui::RectOverride& v, const Json& j, LoadContext& ctx);
    static void Save(const KestovaLib::Ui::RectOverride& v, Json& out);
};
}  // namespace Engine
