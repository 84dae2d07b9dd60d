#include "lib/localization/LocalizedFormatText.h"

#include "lib/localization/internal/Labels.h"

namespace KestovaLib::Scripts::Localization {

void LocalizedFormatText::Describe(Engine::TypeInfo<LocalizedFormatText>& t) {
    t.Field("Key", &LocalizedFormatText::Key)
        .Field("Arguments", &LocalizedFormatText::Arguments)
        .Operation("ResolveText", &LocalizedFormatText::ResolveText);
}

void LocalizedFormatText::Awake() {
    Internal::FindLabels(Owner(), _textStyled, _text);
    _awake = true;
    ResolveText();
    LocalizationManager::OnLanguageChanged.Subscribe(Utils::Bind(this, &LocalizedFormatText::ResolveText));
}

void LocalizedFormatText::OnDestroy() {
    LocalizationManager::OnLanguageChanged.Unsubscribe(Utils::Bind(this, &LocalizedFormatText::ResolveText));
}

void LocalizedFormatText::SetArguments(std::initializer_list<FormatArg> args) {
    bool same = args.size() == Arguments.size();
    for (std::size_t i = 0; same && i < args.size(); ++i) same = args.begin()[i].Text() == Arguments[i];
    if (same) return;
    Arguments.resize(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) Arguments[i] = args.begin()[i].Text();
    ResolveText();
}

void LocalizedFormatText::SetKey(std::string key) {
    if (key == Key) return;
    Key = std::move(key);
    ResolveText();
}

void LocalizedFormatText::ResolveText() {
    // Before its creation step the label is not found yet: that step shows the text.
    if (!_awake) return;
    std::vector<FormatArg> args(Arguments.begin(), Arguments.end());
    _localizedString = LocalizationManager::Instance().ResolveFormat(Key, args);
    Internal::ShowOnLabels(_textStyled, _text, _localizedString);
}

}  // namespace KestovaLib::Scripts::Localization
