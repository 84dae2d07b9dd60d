#pragma once
#include <cstdint>
#include <vector>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"

// Shows one page of a list a moment after a control asks for it, and hides it again on close.
class MenuSelection : public Engine::MonoBehaviour {
public:
    std::int32_t SelectedMenu = 0;
    std::vector<Engine::GameObject*> Menu;

    void OpenMenu(int _menu);
    void OpenMenu2();
    void CloseMenu();
    void CloseMenu2();

    static void Describe(Engine::TypeInfo<MenuSelection>& t);

private:
    Engine::GameObject* Selected() const;
};
