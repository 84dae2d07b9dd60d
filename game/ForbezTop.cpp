#include "game/ForbezTop.h"

#include "game/Main.h"
#include "game/NumberFormat.h"
#include "lib/localization/LocalizationManager.h"

using KestovaLib::Scripts::Localization::LocalizationManager;

int ForbezTop::Rank(std::int32_t money, const std::vector<float>& fortunes) {
    int rank = 1;
    for (float f : fortunes)
        if (static_cast<double>(f) > money) ++rank;
    return rank;
}

void ForbezTop::Update() {
    NumberFormat::Buffer buf;
    if (Information[0]) Information[0]->SetLiteralText(Main::ChanelName);  // the player's own text
    if (Information[1])
        Information[1]->SetText(NumberFormat::Fitted(static_cast<long long>(Main::Followers), buf));
    if (Information[2])
        Information[2]->SetText(NumberFormat::FittedDollars(static_cast<long long>(Main::Money), buf));

    // The place changes only with the money (or the language), and is worked out only while the
    // list is open: steady frames write nothing.
    if (!_rank || !_rank->Owner().ActiveInHierarchy()) {
        _shown = false;
        return;
    }
    const std::string& language = LocalizationManager::CurrentLanguage();
    if (_shown && _shownMoney == Main::Money && _shownLanguage == language) return;
    _shown = true;
    _shownMoney = Main::Money;
    _shownLanguage = language;
    const LocalizationManager& texts = LocalizationManager::Instance();
    const int rank = Rank(Main::Money, Fortunes);
    if (_rank) _rank->SetText(texts.ResolveFormat("richlist.you_rank", {rank}));
    if (!_next) return;
    // The next to pass is the poorest of the rows still above the player.
    std::size_t next = Fortunes.size();
    for (std::size_t i = 0; i < Fortunes.size(); ++i)
        if (static_cast<double>(Fortunes[i]) > Main::Money &&
            (next == Fortunes.size() || Fortunes[i] < Fortunes[next]))
            next = i;
    if (next == Fortunes.size()) {
        _next->SetText(texts.Resolve("richlist.top"));
        return;
    }
    const std::string name = next < RowNameKeys.size() ? texts.Resolve(RowNameKeys[next]) : std::string();
    const double missing = static_cast<double>(Fortunes[next]) - Main::Money;
    _next->SetText(texts.ResolveFormat("richlist.next", {name, std::string(NumberFormat::FittedDollars(
                                                                   static_cast<long long>(missing), buf))}));
}

void ForbezTop::Describe(Engine::TypeInfo<ForbezTop>& t) {
    t.Field("Information", &ForbezTop::Information, 3)
        .Field("Fortunes", &ForbezTop::Fortunes)
        .Field("RowNameKeys", &ForbezTop::RowNameKeys)
        .Field("_rank", &ForbezTop::_rank)
        .Field("_next", &ForbezTop::_next);
}
