#pragma once
#include <string>
#include <string_view>

#include "engine/ui/Text.h"

namespace Engine {

// The label of authored texts with a little markup: <b>bold</b>, <color=#RRGGBB[AA]>colour</color>,
// and &lt; &gt; &amp; for the characters themselves. Anything else in angle brackets shows as
// written. A player's text goes through SetLiteralText (or Escape) and is never read as markup,
// so a channel named "<b>" shows "<b>".
class StyledText : public Text {
public:
    void SetText(std::string_view markup) override;  // reads markup again, even after literal text
    void SetLiteralText(std::string_view text) override;
    std::string_view DisplayText() override;

    // Makes a player's text safe to splice into authored markup.
    static std::string Escape(std::string_view text);

    static void Describe(TypeInfo<StyledText>& t);

protected:
    void Rebuild() override;

private:
    std::string _display;
    bool _literal = false;
};

}  // namespace Engine
