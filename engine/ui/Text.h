#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.h"

namespace Engine {

// A plain label: what it holds is shown exactly as it is.
class Text : public Graphic {
public:
    Text();

    const std::string& text() const { return _text; }
    // Compares first: setting the text it already shows changes nothing and costs no re-render.
    virtual void SetText(std::string_view text);
    // Text that came from a player: shown literally even by a label that reads markup.
    virtual void SetLiteralText(std::string_view text) { SetText(text); }
    // What the player reads: the text without any markup.
    virtual std::string_view DisplayText();

    float FontSize() const { return _fontSize; }
    void SetFontSize(float size);
    bool Bold() const { return _bold; }
    void SetBold(bool bold);
    bool Wrap() const { return _wrap; }
    void SetWrap(bool wrap);
    TextAlign alignment = TextAlign::MiddleCenter;
    bool clip = false;  // cut what overflows the rect

    // Moves whenever the text or its style changes; a backend re-renders only then.
    std::uint64_t Version() const { return _version; }
    // Where an input field shows its caret (a byte offset), or -1; `shown` is its blink.
    void SetCaret(int byteOffset, bool shown = true) {
        _caret = byteOffset;
        _caretShown = shown;
    }

    void Draw(DrawList& out, const Engine::Rect& rect, float scale, float alpha) override;
    static void Describe(TypeInfo<Text>& t);

protected:
    void Touch() {
        _dirty = true;
        ++_version;
    }
    // Turns the text into runs; called only after a change.
    virtual void Rebuild();
    void EnsureBuilt() {
        if (_dirty) {
            _dirty = false;
            Rebuild();
        }
    }

    std::string _text;
    std::vector<TextRun> _runs;
    float _fontSize = 40;
    bool _bold = false;
    bool _wrap = true;
    bool _dirty = true;  // scene data writes the fields directly: build at the first draw
    std::uint64_t _version = 1;
    int _caret = -1;
    bool _caretShown = true;
};

}  // namespace Engine
