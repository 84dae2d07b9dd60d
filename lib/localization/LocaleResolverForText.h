#pragma once
#include <string>

#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/StyledText.h"
#include "engine/ui/Text.h"

namespace KestovaLib::Scripts::Localization {

// Sits on a label and fills it with one key's text in the current language, again at every
// language change.
class LocaleResolverForText : public Engine::MonoBehaviour {
public:
    std::string Key;

    void ResolveText();
    const std::string& LocalizedString() const { return _localizedString; }

    static void Describe(Engine::TypeInfo<LocaleResolverForText>& t);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::StyledText* _textStyled = nullptr;
    Engine::Text* _text = nullptr;  // the plain label, never the styled one
    std::string _localizedString;
};

}  // namespace KestovaLib::Scripts::Localization
