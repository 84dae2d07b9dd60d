#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/GameObject.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

VerticalLayoutGroup::VerticalLayoutGroup() { UiSystem::TouchStructure(); }
VerticalLayoutGroup::~VerticalLayoutGroup() { UiSystem::TouchStructure(); }

namespace {
RectTransform* RectOf(const GameObject& o) {
    if (!o.ActiveSelf()) return nullptr;
    return RectTransform::Of(o);
}
}  // namespace

void VerticalLayoutGroup::FitHeight(RectTransform& self) const {
    if (!fitHeight || self.anchorMin.y != self.anchorMax.y) return;
    float h = padding.z + padding.w;
    int n = 0;
    for (auto& c : self.Owner().Children())
        if (RectTransform* r = RectOf(*c)) {
            h += r->sizeDelta.y;
            ++n;
        }
    if (n > 1) h += spacing * static_cast<float>(n - 1);
    self.sizeDelta.y = h;
}

void VerticalLayoutGroup::Arrange(RectTransform& self) const {
    float y = padding.z;
    const float l = padding.x, r = padding.y;
    for (auto& c : self.Owner().Children()) {
        RectTransform* rt = RectOf(*c);
        if (!rt) continue;
        const float h = rt->sizeDelta.y;
        rt->anchorMin.y = rt->anchorMax.y = 1;
        rt->anchoredPosition.y = -y - h * (1 - rt->pivot.y);
        if (childForceExpandWidth) {
            rt->anchorMin.x = 0;
            rt->anchorMax.x = 1;
            rt->sizeDelta.x = -(l + r);
            rt->anchoredPosition.x = l - (l + r) * rt->pivot.x;
        }
        y += h + spacing;
    }
}

void VerticalLayoutGroup::Describe(TypeInfo<VerticalLayoutGroup>& t) {
    t.Field("padding", &VerticalLayoutGroup::padding)
        .Field("spacing", &VerticalLayoutGroup::spacing)
        .Field("childForceExpandWidth", &VerticalLayoutGroup::childForceExpandWidth)
        .Field("fitHeight", &VerticalLayoutGroup::fitHeight);
}

}  // namespace Engine
