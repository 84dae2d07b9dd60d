#include "lib/ui/RectLayout.h"

#include <string_view>

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

// The keys apply in the order an object's own "rect" applies them: anchors and pivot, then
// position and size, then offsets.
void FieldCodec<KestovaLib::Ui::RectOverride>::Load(KestovaLib::Ui::RectOverride& v, const Json& j,
                                                    LoadContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected {\"target\": ..., \"rect\": {...}}");
    for (auto& [k, unused] : j.items()) {
        if (k == "target" || k == "rect" || k == "scale") continue;
        LoadContext::FieldScope scope(ctx, k);
        ctx.Fail("unknown field");
    }
    if (!j.contains("target") || !j["target"].is_string()) ctx.Fail("needs the target's name or path");
    if (!j.contains("rect") || !j["rect"].is_object()) ctx.Fail("needs a rect object");
    v = {};
    v.source = j;
    if (j.contains("scale")) {
        LoadContext::FieldScope scope(ctx, "scale");
        FieldCodec<float>::Load(v.scale, j["scale"], ctx);
        if (!(v.scale > 0)) ctx.Fail("a scale must be above 0");
    }
    const Json& r = j["rect"];
    static const char* const kKeys[] = {"stretch",  "anchorMin", "anchorMax", "pivot",
                                        "position", "size",      "offsetMin", "offsetMax"};
    {
        LoadContext::FieldScope rectScope(ctx, "rect");
        for (auto& [k, unused] : r.items()) {
            bool known = false;
            for (const char* key : kKeys) known = known || k == key;
            if (!known) {
                LoadContext::FieldScope scope(ctx, k);
                ctx.Fail("unknown rect key");
            }
        }
        for (const char* key : kKeys) {
            if (!r.contains(key)) continue;
            LoadContext::FieldScope scope(ctx, key);
            const std::string_view k = key;
            if (k == "stretch") {
                bool on = false;
                FieldCodec<bool>::Load(on, r[key], ctx);
                if (on) v.anchorMin = {0, 0}, v.anchorMax = {1, 1}, v.sizeDelta = {0, 0};
                continue;
            }
            Vector2 value;
            FieldCodec<Vector2>::Load(value, r[key], ctx);
            if (k == "anchorMin") v.anchorMin = value;
            if (k == "anchorMax") v.anchorMax = value;
            if (k == "pivot") v.pivot = value;
            if (k == "position") v.anchoredPosition = value;
            if (k == "size") v.sizeDelta = value;
            if (k == "offsetMin" || k == "offsetMax") {
                const Vector2 min =
                    v.anchoredPosition - Vector2{v.sizeDelta.x * v.pivot.x, v.sizeDelta.y * v.pivot.y};
                const Vector2 max = v.anchoredPosition +
                                    Vector2{v.sizeDelta.x * (1 - v.pivot.x), v.sizeDelta.y * (1 - v.pivot.y)};
                const Vector2 lo = k == "offsetMin" ? value : min;
                const Vector2 hi = k == "offsetMax" ? value : max;
                v.sizeDelta = hi - lo;
                v.anchoredPosition = lo + Vector2{v.sizeDelta.x * v.pivot.x, v.sizeDelta.y * v.pivot.y};
            }
        }
    }
    auto* slot = &v.target;
    ctx.DeferRef(j["target"].get<std::string>(), [slot](GameObject* o) -> std::string {
        RectTransform* rt = RectTransform::Of(*o);
        if (!rt) return "object '" + o->Path() + "' has no rect to lay out";
        *slot = rt;
        return {};
    });
}

}  // namespace Engine

namespace KestovaLib::Ui {

void RectLayout::Describe(Engine::TypeInfo<RectLayout>& t) { t.Field("_rects", &RectLayout::_rects); }

void RectLayout::OnEnable() {
    if (_applied) return;
    _saved.resize(_rects.size());
    for (std::size_t i = 0; i < _rects.size(); ++i) {
        const RectOverride& o = _rects[i];
        Engine::RectTransform* target = o.target.Get();
        if (!target) continue;
        Engine::RectTransform& rt = *target;
        _saved[i] = {rt.anchorMin, rt.anchorMax,    rt.pivot,       rt.anchoredPosition,
                     rt.sizeDelta, rt.localScale.x, rt.localScale.y};
        rt.anchorMin = o.anchorMin;
        rt.anchorMax = o.anchorMax;
        rt.pivot = o.pivot;
        rt.anchoredPosition = o.anchoredPosition;
        rt.sizeDelta = o.sizeDelta;
        rt.localScale.x = rt.localScale.y = o.scale;
    }
    _applied = true;
}

void RectLayout::OnDisable() {
    if (!_applied) return;
    // Put back in reverse, so two entries for one target leave it as it was first.
    for (std::size_t i = _rects.size(); i-- > 0;) {
        Engine::RectTransform* target = _rects[i].target.Get();
        if (!target) continue;  // gone with its scene first
        Engine::RectTransform& rt = *target;
        const Saved& s = _saved[i];
        rt.anchorMin = s.anchorMin;
        rt.anchorMax = s.anchorMax;
        rt.pivot = s.pivot;
        rt.anchoredPosition = s.anchoredPosition;
        rt.sizeDelta = s.sizeDelta;
        rt.localScale.x = s.scaleX;
        rt.localScale.y = s.scaleY;
    }
    _applied = false;
}

}  // namespace KestovaLib::Ui
