#include "lib/ui/RectLayout.h"

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"

namespace Engine {

void FieldCodec<KestovaLib::Ui::RectOverride>::Save(const KestovaLib::Ui::RectOverride& v, Json& out) {
    out = *v.source;
}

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
    {
        // Read by the scene's own rect reader onto a rect of nobody's, so both read alike.
        LoadContext::FieldScope rectScope(ctx, "rect");
        RectTransform read;
        LoadRectKeys(read, j["rect"], ctx);
        v.anchorMin = read.anchorMin;
        v.anchorMax = read.anchorMax;
        v.pivot = read.pivot;
        v.anchoredPosition = read.anchoredPosition;
        v.sizeDelta = read.sizeDelta;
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
