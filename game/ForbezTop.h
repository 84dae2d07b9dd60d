#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Text.h"

// The player's row of the rich list: channel name, followers and money, kept current, with the
// player's place among the list's rows and the next fortune to pass.
class ForbezTop : public Engine::MonoBehaviour {
public:
    std::vector<Engine::Text*> Information;  // name, followers, money
    std::vector<float> Fortunes;             // the other rows' money, by row, as the list shows it
    std::vector<std::string> RowNameKeys;    // the other rows' names' text keys, by the same index
    Engine::Text* _rank = nullptr;           // "You · #7"
    Engine::Text* _next = nullptr;           // the next name to pass, and how far it is

    // The player's place: 1 + the rows with more money.
    static int Rank(std::int32_t money, const std::vector<float>& fortunes);

    static void Describe(Engine::TypeInfo<ForbezTop>& t);

protected:
    void Update() override;

private:
    std::int32_t _shownMoney = 0;
    bool _shown = false;
    std::string _shownLanguage;
};
