#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"
#include "lib/localization/LocalizationManager.h"

namespace Engine {
class StyledText;
class Text;
}  // namespace Engine

namespace KestovaLib::Scripts::Localization {

// Sits on a label and fills it with one key's text used as a format, {0}, {1}, ... taking the
// label's arguments; at every language change it shows the new language's text with the same
// arguments, so the code that sets them never follows the language itself.
class LocalizedFormatText : public Engine::MonoBehaviour {
public:
    std::string Key;                     // scene data
    std::vector<std::string> Arguments;  // scene data: the texts of {0}, {1}, ...

    // New arguments from code (numbers, texts); the label is written again only when they differ
    // from the last ones, so a caller may set them every frame.
    void SetArguments(std::initializer_list<FormatArg> args);
    void SetKey(std::string key);
    void ResolveText();
    const std::string& LocalizedString() const { return _localizedString; }

    static void Describe(Engine::TypeInfo<LocalizedFormatText>& t);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::StyledText* _textStyled = nullptr;
    Engine::Text* _text = nullptr;  // the plain label, never the styled one
    std::string _localizedString;
    bool _awake = false;
};

}  // namespace KestovaLib::Scripts::Localization
