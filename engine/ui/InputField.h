#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/TypeRegistry.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Text;
class Graphic;

// A one-line text entry: a tap gives it the keyboard, typed text goes in at the caret, Backspace
// takes out the character before it, Enter or Escape ends the edit. Whatever the player types
// (any bytes, any length) ends up as valid UTF-8 within the character limit, shown literally.
class InputField : public Selectable, public IPointerClickHandler, public ISelectHandler {
public:
    int characterLimit = 0;  // characters; 0: no limit
    CallList onEndEdit;      // scene data: runs when an edit ends

    const std::string& text() const { return _text; }
    void SetText(std::string_view text);
    // Characters, not bytes.
    std::size_t Length() const;
    std::size_t Caret() const { return _caret; }  // a byte offset on a character boundary
    bool IsFocused() const { return _focused; }

    // Typing as the keyboard does it: at the caret, within the limit.
    void Insert(std::string_view typed);
    void Backspace();

    void ActivateInputField();    // takes the keyboard
    void DeactivateInputField();  // gives it back, ending the edit

    using Listener = std::function<void(const std::string&)>;
    void AddValueChangedListener(Listener l) { _changed.push_back(std::move(l)); }
    void AddEndEditListener(Listener l) { _endEdit.push_back(std::move(l)); }

    // The UI's frame step: shows the text or the placeholder, and the caret while editing.
    void RefreshDisplay();
    void UiRefresh(bool groupsInteractable) override {
        RefreshTint(groupsInteractable);
        RefreshDisplay();
    }

    void OnPointerClick(const PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnFrameInput() override;

    static void Describe(TypeInfo<InputField>& t);

private:
    void Changed();
    void EnsureClean();
    std::size_t Room() const;

    std::string _text;  // scene data: the starting text
    std::size_t _caret = 0;
    bool _focused = false;
    bool _clean = false;              // scene data wrote _text directly: check it once before use
    Text* _textComponent = nullptr;   // scene data: the label that shows the text
    Graphic* _placeholder = nullptr;  // scene data: shown while the text is empty
    std::vector<Listener> _changed, _endEdit;
};

}  // namespace Engine
