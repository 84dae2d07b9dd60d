#include "lib/localization/internal/Labels.h"

#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/StyledText.h"
#include "engine/ui/Text.h"

namespace KestovaLib::Scripts::Localization::Internal {

void FindLabels(const Engine::GameObject& owner, Engine::StyledText*& styled, Engine::Text*& plain) {
    styled = owner.GetComponent<Engine::StyledText>();
    plain = nullptr;
    std::vector<Engine::Text*> labels;
    owner.GetComponents(labels);
    for (Engine::Text* t : labels)
        if (!dynamic_cast<Engine::StyledText*>(t)) {
            plain = t;
            break;
        }
}

void ShowOnLabels(Engine::StyledText* styled, Engine::Text* plain, const std::string& text) {
    if (plain) plain->SetText(text);
    if (styled) styled->SetText(text);
}

}  // namespace KestovaLib::Scripts::Localization::Internal
