#include "engine/ui/ScrollView.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

ScrollView::ScrollView() { UiSystem::TouchStructure(); }
ScrollView::~ScrollView() { UiSystem::TouchStructure(); }

float ScrollView::MaxOffset() const {
    auto* self = dynamic_cast<RectTransform*>(gameObject()->transform());
    if (!_content || !self || self->PixelScale() <= 0) return 0;
    const float over = _content->ScreenRect().h - self->ScreenRect().h;
    return std::max(0.0f, over / self->PixelScale());
}

float ScrollView::ScrollOffset() const { return _content ? _content->anchoredPosition.y : 0; }

void ScrollView::SetScrollOffset(float offset) {
    if (!_content) return;
    _content->anchoredPosition.y = std::clamp(offset, 0.0f, MaxOffset());
}

void ScrollView::OnDrag(const PointerEventData& e) {
    auto* self = dynamic_cast<RectTransform*>(gameObject()->transform());
    if (!IsActiveAndEnabled() || !self || self->PixelScale() <= 0) return;
    // The content follows the finger: dragging up shows what lies further down.
    SetScrollOffset(ScrollOffset() + e.delta.y / self->PixelScale());
}

void ScrollView::Describe(TypeInfo<ScrollView>& t) { t.Field("content", &ScrollView::_content); }

}  // namespace Engine
