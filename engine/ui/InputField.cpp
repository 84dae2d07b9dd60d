#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

namespace Engine {

std::size_t InputField::Length() const { return Utf8::Count(_text); }

std::size_t InputField::Room() const {
    if (characterLimit <= 0) return static_cast<std::size_t>(-1);
    const std::size_t n = Length();
    const auto limit = static_cast<std::size_t>(characterLimit);
    return n >= limit ? 0 : limit - n;
}

void InputField::EnsureClean() {
    if (_clean) return;
    _clean = true;
    std::string clean;
    Utf8::AppendClean(clean, _text,
                      characterLimit > 0 ? static_cast<std::size_t>(characterLimit) : clean.max_size());
    _text = std::move(clean);
    _caret = _text.size();
}

void InputField::SetText(std::string_view text) {
    EnsureClean();
    if (text == _text) return;  // the same text again is free
    std::string clean;
    Utf8::AppendClean(clean, text,
                      characterLimit > 0 ? static_cast<std::size_t>(characterLimit) : clean.max_size());
    if (clean == _text) return;
    _text = std::move(clean);
    _caret = _text.size();
    Changed();
}

void InputField::Insert(std::string_view typed) {
    EnsureClean();
    if (typed.empty()) return;
    std::string piece;
    if (Utf8::AppendClean(piece, typed, Room()) == 0) return;
    if (_caret > _text.size()) _caret = _text.size();
    _text.insert(_caret, piece);
    _caret += piece.size();
    Changed();
}

void InputField::Backspace() {
    EnsureClean();
    if (_caret > _text.size()) _caret = _text.size();
    if (_caret == 0) return;
    const std::size_t from = Utf8::PrevBoundary(_text, _caret);
    _text.erase(from, _caret - from);
    _caret = from;
    Changed();
}

void InputField::Changed() {
    for (std::size_t i = 0; i < _changed.size(); ++i) _changed[i](_text);
}

void InputField::ActivateInputField() {
    if (EventSystem* es = EventSystem::Current())
        es->SetSelected(this);
    else
        OnSelect();
}

void InputField::DeactivateInputField() {
    if (EventSystem* es = EventSystem::Current(); es && es->Selected() == this)
        es->SetSelected(nullptr);
    else if (_focused)
        OnDeselect();
}

void InputField::OnPointerClick(const PointerEventData&) {
    if (IsActiveAndEnabled() && IsInteractable()) ActivateInputField();
}

void InputField::OnSelect() {
    EnsureClean();
    _focused = true;
    _caret = _text.size();
}

void InputField::OnDeselect() {
    if (!_focused) return;
    _focused = false;
    for (std::size_t i = 0; i < onEndEdit.size(); ++i) onEndEdit[i].Invoke();
    for (std::size_t i = 0; i < _endEdit.size(); ++i) _endEdit[i](_text);
}

void InputField::OnFrameInput() {
    if (!IsActiveAndEnabled() || !IsInteractable()) {
        DeactivateInputField();
        return;
    }
    Insert(Input::TextTyped());
    for (Key k : Input::KeysPressed()) {
        if (!_focused) break;
        if (k == Key::Backspace)
            Backspace();
        else if (k == Key::Enter || k == Key::Escape)
            DeactivateInputField();
    }
}

void InputField::RefreshDisplay() {
    EnsureClean();
    if (_placeholder) _placeholder->SetEnabled(_text.empty() && !_focused);
    if (!_textComponent) return;
    _textComponent->SetLiteralText(_text);
    // The caret blinks twice a second while the field has the keyboard.
    const bool on = _focused && std::fmod(Time::RealtimeSinceStartup(), 1.0) < 0.5;
    _textComponent->SetCaret(_focused ? static_cast<int>(_caret) : -1, on);
}

void InputField::Describe(TypeInfo<InputField>& t) {
    t.Base<Selectable>()
        .Field("text", &InputField::_text)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("textComponent", &InputField::_textComponent)
        .Field("placeholder", &InputField::_placeholder)
        .Field("onEndEdit", &InputField::onEndEdit);
}

}  // namespace Engine
