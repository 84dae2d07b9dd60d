#include "engine/ui/Text.h"

#include "engine/TypeRegistry.h"

namespace Engine {

Text::Text() { _runs.reserve(1); }

namespace {
// Labels are polled: set every frame, mostly to what they show, and mostly short. A plain loop
// settles those without a library call.
bool SameText(std::string_view a, const std::string& b) {
    if (a.size() != b.size()) return false;
    if (a.size() > 32) return a == b;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}
}  // namespace

void Text::SetText(std::string_view text) {
    if (SameText(text, _text)) return;
    _text.assign(text);
    Touch();
}

std::string_view Text::DisplayText() { return _text; }

void Text::SetFontSize(float size) {
    if (size == _fontSize) return;
    _fontSize = size;
    ++_version;
}

void Text::SetBold(bool bold) {
    if (bold == _bold) return;
    _bold = bold;
    Touch();
}

void Text::SetWrap(bool wrap) {
    if (wrap == _wrap) return;
    _wrap = wrap;
    ++_version;
}

void Text::Rebuild() {
    _runs.clear();
    _runs.push_back({_text, color, true, _bold});
}

void Text::Draw(DrawList& out, const Engine::Rect& rect, float scale, float alpha) {
    EnsureBuilt();
    if (_runs.empty() || (_runs.size() == 1 && _runs[0].text.empty() && _caret < 0)) return;
    DrawCmd& cmd = out.Add(DrawKind::Text);
    cmd.rect = rect;
    cmd.color = color * _tint;
    cmd.alpha = alpha;
    cmd.runs = _runs.data();
    cmd.runCount = static_cast<std::uint32_t>(_runs.size());
    cmd.fontSize = _fontSize * scale;
    cmd.align = alignment;
    cmd.wrap = _wrap;
    cmd.clip = clip;
    cmd.caret = _caret;
    cmd.caretShown = _caretShown;
    cmd.cacheId = _cacheId;
    cmd.version = _version;
}

void Text::Describe(TypeInfo<Text>& t) {
    TypeRegistry::RegisterEnum<TextAlign>("TextAlign", {{"UpperLeft", TextAlign::UpperLeft},
                                                        {"UpperCenter", TextAlign::UpperCenter},
                                                        {"UpperRight", TextAlign::UpperRight},
                                                        {"MiddleLeft", TextAlign::MiddleLeft},
                                                        {"MiddleCenter", TextAlign::MiddleCenter},
                                                        {"MiddleRight", TextAlign::MiddleRight},
                                                        {"LowerLeft", TextAlign::LowerLeft},
                                                        {"LowerCenter", TextAlign::LowerCenter},
                                                        {"LowerRight", TextAlign::LowerRight}});
    t.Base<Graphic>()
        .Field("text", &Text::_text)
        .Field("fontSize", &Text::_fontSize)
        .Field("bold", &Text::_bold)
        .Field("wrap", &Text::_wrap)
        .Field("alignment", &Text::alignment)
        .Field("clip", &Text::clip);
}

}  // namespace Engine
