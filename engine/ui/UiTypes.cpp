#include "engine/ui/UiTypes.h"

#include <nlohmann/json.hpp>

#include "engine/SceneLoader.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EmptyGraphic.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/StyledText.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace Engine {

// "rect": {"anchorMin": [x, y], "anchorMax": [x, y], "pivot": [x, y], "position": [x, y],
//          "size": [w, h], "offsetMin": [l, b], "offsetMax": [r, t], "stretch": true}
void LoadRectKeys(RectTransform& rt, const Json& j, LoadContext& ctx) {
    static const char* const kKeys[] = {"stretch",  "anchorMin", "anchorMax", "pivot",
                                        "position", "size",      "offsetMin", "offsetMax"};
    for (auto& [k, v] : j.items()) {
        bool known = false;
        for (const char* key : kKeys) known = known || k == key;
        if (!known) {
            LoadContext::FieldScope scope(ctx, k);
            ctx.Fail("unknown rect key");
        }
    }
    for (const char* key : kKeys) {
        if (!j.contains(key)) continue;
        LoadContext::FieldScope scope(ctx, key);
        const Json& v = j[key];
        const std::string_view k = key;
        if (k == "stretch") {
            bool on = false;
            FieldCodec<bool>::Load(on, v, ctx);
            if (on) rt.anchorMin = {0, 0}, rt.anchorMax = {1, 1}, rt.sizeDelta = {0, 0};
            continue;
        }
        Vector2 value;
        FieldCodec<Vector2>::Load(value, v, ctx);
        if (k == "anchorMin") rt.anchorMin = value;
        if (k == "anchorMax") rt.anchorMax = value;
        if (k == "pivot") rt.pivot = value;
        if (k == "position") rt.anchoredPosition = value;
        if (k == "size") rt.sizeDelta = value;
        if (k == "offsetMin") rt.SetOffsetMin(value);
        if (k == "offsetMax") rt.SetOffsetMax(value);
    }
}

namespace {
void LoadRect(GameObject& o, const Json& j, LoadContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected an object of anchors, pivot and offsets");
    LoadRectKeys(RectTransform::AddTo(o), j, ctx);
}
}  // namespace

void RegisterUiTypes() {
    RegisterEngineTypes();
    const_cast<TypeDesc&>(TypeRegistry::Register<RectTransform>("RectTransform")).create = nullptr;
    SceneLoader::RegisterObjectKey("rect", LoadRect);
    TypeRegistry::Register<Canvas>("Canvas");
    TypeRegistry::Register<CanvasGroup>("CanvasGroup");
    const_cast<TypeDesc&>(TypeRegistry::Register<Graphic>("Graphic")).create = nullptr;
    TypeRegistry::Register<Image>("Image");
    TypeRegistry::Register<Text>("Text");
    TypeRegistry::Register<StyledText>("StyledText");
    TypeRegistry::Register<EmptyGraphic>("EmptyGraphic");
    TypeRegistry::Register<Selectable>("Selectable");
    TypeRegistry::Register<Button>("Button");
    TypeRegistry::Register<Slider>("Slider");
    TypeRegistry::Register<InputField>("InputField");
    TypeRegistry::Register<EventTrigger>("EventTrigger");
    TypeRegistry::Register<ScrollView>("ScrollView");
    TypeRegistry::Register<RectMask>("RectMask");
    TypeRegistry::Register<VerticalLayoutGroup>("VerticalLayoutGroup");
}

}  // namespace Engine
