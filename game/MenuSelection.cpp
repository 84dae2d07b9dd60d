#include "game/MenuSelection.h"

void MenuSelection::OpenMenu(int _menu) {
    SelectedMenu = _menu;
    Invoke("OpenMenu2", 0.7f);
}

void MenuSelection::CloseMenu() { Invoke("CloseMenu2", 0.5f); }

// The delayed steps act on the page selected when they run. A page outside the list is no page.
Engine::GameObject* MenuSelection::Selected() const {
    if (SelectedMenu < 0 || static_cast<std::size_t>(SelectedMenu) >= Menu.size()) return nullptr;
    return Menu[static_cast<std::size_t>(SelectedMenu)];
}

void MenuSelection::OpenMenu2() {
    if (Engine::GameObject* page = Selected()) page->SetActive(true);
}

void MenuSelection::CloseMenu2() {
    if (Engine::GameObject* page = Selected()) page->SetActive(false);
}

void MenuSelection::Describe(Engine::TypeInfo<MenuSelection>& t) {
    t.Field("SelectedMenu", &MenuSelection::SelectedMenu)
        .Field("Menu", &MenuSelection::Menu)
        .Operation("OpenMenu", &MenuSelection::OpenMenu)
        .Operation("OpenMenu2", &MenuSelection::OpenMenu2)
        .Operation("CloseMenu", &MenuSelection::CloseMenu)
        .Operation("CloseMenu2", &MenuSelection::CloseMenu2);
}
