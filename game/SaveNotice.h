#pragma once
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/PrefStore.h"
#include "engine/TypeRegistry.h"
#include "lib/localization/LocaleResolverForText.h"

// Tells the player, in their language, that progress is not reaching the disk and why (a save
// file it cannot write, a full disk), for as long as that lasts. Also the control that makes a
// commit of the player's own save survive a power loss.
class SaveNotice : public Engine::MonoBehaviour {
public:
    Engine::GameObject* Notice = nullptr;                                       // scene data
    KestovaLib::Scripts::Localization::LocaleResolverForText* Label = nullptr;  // scene data

    // The text key for each reason, in the locale table.
    static const char* KeyFor(Engine::PrefStore::SaveProblem problem);

    // The frame's commit is synced to the disk: the explicit Save and the day change call it.
    void SyncToDisk();

    static void Describe(Engine::TypeInfo<SaveNotice>& t);

protected:
    void Start() override;
    void Update() override;

private:
    void Show(Engine::PrefStore::SaveProblem problem);
    Engine::PrefStore::SaveProblem _shown = Engine::PrefStore::SaveProblem::None;
};
