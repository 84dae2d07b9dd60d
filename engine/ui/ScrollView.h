#pragma once
#include "engine/Component.h"
#include "engine/ui/PointerEventData.h"

namespace Engine {

template <class T>
class TypeInfo;
class RectTransform;

// A vertical list window: dragging moves its content up and down within bounds, and what lies
// outside its own rect is neither drawn nor tappable. Put it on the viewport object; the content
// is a child, usually anchored to the top with a layout group that fits its height.
class ScrollView : public Behaviour, public IDragHandler {
public:
    ScrollView();
    ~ScrollView() override;

    RectTransform* Content() const { return _content; }
    // Canvas units scrolled down from the top; kept within the content's overhang.
    float ScrollOffset() const;
    void SetScrollOffset(float offset);

    void OnDrag(const PointerEventData& e) override;
    static void Describe(TypeInfo<ScrollView>& t);

private:
    float MaxOffset() const;
    RectTransform* _content = nullptr;  // scene data
};

}  // namespace Engine
