#include "lib/localization/LocaleResolverForText.h"

#include <vector>

#include "lib/localization/LocalizationManager.h"

namespace KestovaLib::Scripts::Localization {

void LocaleResolverForText::Awake() {
    _textStyled = GetComponent<Engine::StyledText>();
    // A styled label is also a Text; the plain one is the label that is not styled.
    std::vector<Engine::Text*> labels;
    Owner().GetComponents(labels);
    for (Engine::Text* t : labels)
        if (!dynamic_cast<Engine::StyledText*>(t)) {
            _text = t;
            break;
        }
    ResolveText();
    LocalizationManager::OnLanguageChanged.Subscribe(Utils::Bind(this, &LocaleResolverForText::ResolveText));
}

void LocaleResolverForText::OnDestroy() {
    LocalizationManager::OnLanguageChanged.Unsubscribe(
        Utils::Bind(this, &LocaleResolverForText::ResolveText));
}

void LocaleResolverForText::ResolveText() {
    _localizedString = LocalizationManager::Instance().Resolve(Key);
    if (_text) _text->SetText(_localizedString);
    if (_textStyled) _textStyled->SetText(_localizedString);
}

void LocaleResolverForText::Describe(Engine::TypeInfo<LocaleResolverForText>& t) {
    t.Field("Key", &LocaleResolverForText::Key).Operation("ResolveText", &LocaleResolverForText::ResolveText);
}

}  // namespace KestovaLib::Scripts::Localization
