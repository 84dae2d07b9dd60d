#pragma once
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"

// The inside of the in-game browser: a start page of links, a short "loading" when one is
// followed, and the start page again once the browser is closed.
class TheInternet : public Engine::MonoBehaviour {
public:
    Engine::GameObject* StartScreen = nullptr;
    Engine::GameObject* Loading = nullptr;

    void OpenLink();
    void CloseBrowser();
    void EndLoading();
    void ExitBrowser();

    static void Describe(Engine::TypeInfo<TheInternet>& t);
};
