#pragma once
#include <string>

#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"
#include "lib/localization/LocaleResolverForText.h"

// The menu's line that a newer build of the game was taken at this start: the label it sits
// beside says so in its place, with its own key, for this start only.
class UpdateNotice : public Engine::MonoBehaviour {
public:
    KestovaLib::Scripts::Localization::LocaleResolverForText* Label = nullptr;  // scene data
    std::string Key;                                                            // scene data

    static void Describe(Engine::TypeInfo<UpdateNotice>& t);

protected:
    void Start() override;
};
