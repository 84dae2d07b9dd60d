#include "game/TheInternet.h"

void TheInternet::OpenLink() {
    if (StartScreen) StartScreen->SetActive(false);
    if (Loading) Loading->SetActive(true);
    Invoke(&TheInternet::EndLoading, 0.7f);  // the loading screen lifts off the page the link showed
}

// The window itself closes after the same half second (the main scene's own close step).
void TheInternet::CloseBrowser() { Invoke(&TheInternet::ExitBrowser, 0.5f); }

void TheInternet::EndLoading() {
    if (Loading) Loading->SetActive(false);
}

void TheInternet::ExitBrowser() {
    if (StartScreen) StartScreen->SetActive(true);
}

void TheInternet::Describe(Engine::TypeInfo<TheInternet>& t) {
    t.Field("StartScreen", &TheInternet::StartScreen)
        .Field("Loading", &TheInternet::Loading)
        .Operation("OpenLink", &TheInternet::OpenLink)
        .Operation("CloseBrowser", &TheInternet::CloseBrowser)
        .Operation("EndLoading", &TheInternet::EndLoading)
        .Operation("ExitBrowser", &TheInternet::ExitBrowser);
}
