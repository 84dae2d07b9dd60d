#include "lib/localization/LocaleResolverForText.h"

#include "lib/localization/LocalizationManager.h"
#include "lib/localization/internal/Labels.h"

namespace KestovaLib::Scripts::Localization {

void LocaleResolverForText::Awake() {
    Internal::FindLabels(Owner(), _textStyled, _text);
    ResolveText();
    LocalizationManager::OnLanguageChanged.Subscribe(Utils::Bind(this, &LocaleResolverForText::ResolveText));
}

void LocaleResolverForText::OnDestroy() {
    LocalizationManager::OnLanguageChanged.Unsubscribe(
        Utils::Bind(this, &LocaleResolverForText::ResolveText));
}

void LocaleResolverForText::ResolveText() {
    _localizedString = LocalizationManager::Instance().Resolve(Key);
    Internal::ShowOnLabels(_textStyled, _text, _localizedString);
}

void LocaleResolverForText::Describe(Engine::TypeInfo<LocaleResolverForText>& t) {
    t.Field("Key", &LocaleResolverForText::Key).Operation("ResolveText", &LocaleResolverForText::ResolveText);
}

}  // namespace KestovaLib::Scripts::Localization
