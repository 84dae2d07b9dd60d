#include "game/SpokenText.h"

#include "engine/Runtime.h"

// The labels are gathered when the piece comes up, so a steady frame only compares numbers.
void SpokenText::OnEnable() {
    _labels.clear();
    _versions.clear();
    Collect(Owner());
    _versions.assign(_labels.size(), 0);
    _due = true;  // the labels get their texts this frame: spoken once they have them
}

void SpokenText::Collect(Engine::GameObject& o) {
    if (auto* t = o.GetComponent<Engine::Text>()) _labels.push_back(t);
    for (const auto& c : o.Children()) Collect(*c);
}

void SpokenText::LateUpdate() {
    for (std::size_t i = 0; i < _labels.size(); ++i) {
        const std::uint64_t v = _labels[i]->Version();
        if (v != _versions[i]) {
            _versions[i] = v;
            _due = true;
        }
    }
    if (_due) Speak();
}

void SpokenText::Speak() {
    _due = false;
    _line.clear();
    for (Engine::Text* t : _labels) {
        if (!t->Owner().ActiveInHierarchy()) continue;
        const std::string_view shown = t->DisplayText();
        if (shown.empty()) continue;
        if (!_line.empty()) _line += ". ";
        _line += shown;
    }
    Engine::Runtime* rt = Engine::Runtime::TryCurrent();
    if (rt && !_line.empty()) rt->GetPlatform().Announce(_line);
}

void SpokenText::Describe(Engine::TypeInfo<SpokenText>&) {}
