#include "lib/localization/LocalizedFormatText.h"

#include "engine/ui/StyledText.h"
#include "engine/ui/Text.h"

namespace KestovaLib::Scripts::Localization {

void LocalizedFormatText::Describe(Engine::TypeInfo<LocalizedFormatText>& t) {
    t.Field("Key", &LocalizedFormatText::Key)
        .Field("Arguments", &LocalizedFormatText::Arguments)
        .Operation("ResolveText", &LocalizedFormatText::ResolveText);
}

void LocalizedFormatText::Awake() {
    _textStyled = GetComponent<Engine::StyledText>();
    // A styled label is also a Text; the plain one is the label that is not styled.
    std::vector<Engine::Text*> labels;
    Owner().GetComponents(labels);
    for (Engine::Text* t : labels)
        if (!dynamic_cast<Engine::StyledText*>(t)) {
            _text = t;
            break;
        }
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
    if (_text) _text->SetText(_localizedString);
    if (_textStyled) _textStyled->SetText(_localizedString);
}

}  // namespace KestovaLib::Scripts::Localization
