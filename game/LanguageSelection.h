#pragma once
#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"

// The menu's language controls: each passes the index of a language the game offers.
class LanguageSelection : public Engine::MonoBehaviour {
public:
    // Sets the current language to entry `index` of the offered languages; any other index does
    // nothing.
    void SelectLanguage(int index);

    static void Describe(Engine::TypeInfo<LanguageSelection>& t);
};
