#pragma once
#include <string>

namespace Engine {
class GameObject;
class StyledText;
class Text;
}  // namespace Engine

namespace KestovaLib::Scripts::Localization::Internal {

// The labels a localized text fills on its object: the styled one and the plain one beside it (a
// styled label is also a Text, so the plain one is the Text that is not styled).
void FindLabels(const Engine::GameObject& owner, Engine::StyledText*& styled, Engine::Text*& plain);
void ShowOnLabels(Engine::StyledText* styled, Engine::Text* plain, const std::string& text);

}  // namespace KestovaLib::Scripts::Localization::Internal
