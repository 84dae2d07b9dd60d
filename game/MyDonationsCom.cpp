#include "game/MyDonationsCom.h"
#include "game/CareerStats.h"

#include <algorithm>

#include <string>
#include <string_view>

#include "engine/PrefStore.h"
#include "game/DayPlanner.h"
#include "game/GameMath.h"
#include "game/GameText.h"
#include "game/Main.h"
#include "game/NumberFormat.h"
#include "game/PhoneScript.h"
#include "game/SavedKeys.h"
#include "game/TapFeedback.h"

using Engine::PlayerPrefs;

namespace {
// `prefix` then `digits`, on the stack; a label whose text is unchanged is not touched.
void Show(Engine::Text* label, std::string_view prefix, std::string_view digits) {
    if (!label) return;
    char text[64 + NumberFormat::kBufferSize];
    prefix = prefix.substr(0, 64);
    prefix.copy(text, prefix.size());
    digits.copy(text + prefix.size(), digits.size());
    label->SetText({text, prefix.size() + digits.size()});
}
}  // namespace

namespace {
const GameText::Key kFollowers{"donations.followers_prefix"};
const GameText::Key kMoneyEarned{"donations.money_earned_prefix"};
const GameText::Key kStreams{"donations.streams_prefix"};
}  // namespace

void MyDonationsCom::Start() {
    Balance = SavedKeys::LoadInt(SavedKeys::Balance);
    MoneyEarned = SavedKeys::LoadInt(SavedKeys::MoneyEarned);
    Streams = SavedKeys::LoadInt(SavedKeys::Streams);
}

void MyDonationsCom::Update() {
    NumberFormat::Buffer buf;
    Engine::Text* none = nullptr;
    auto label = [&](std::size_t i) -> Engine::Text*& {
        return i < Information.size() ? Information[i] : none;
    };
    Show(label(0), "$", NumberFormat::Fitted(static_cast<long long>(Balance), buf));
    Show(label(1), GameText::Get(kFollowers, "Followers: "),
         NumberFormat::Fitted(static_cast<long long>(Main::Followers), buf));
    Show(label(2), GameText::Get(kMoneyEarned, "Money earned: $"),
         NumberFormat::Fitted(static_cast<long long>(MoneyEarned), buf));
    Show(label(3), GameText::Get(kStreams, "Streams: "), NumberFormat::Plain(Streams, buf));
    Donations = static_cast<float>(PhoneScript::Views) * 0.2f;
    Commision = static_cast<float>(Balance) * 0.2f;
    if (GetMoneyButton) GetMoneyButton->interactable = Balance >= MinWithdrawal;
}

void MyDonationsCom::Stream() {
    // The donation of the audience as this account last saw it: nothing before its first frame.
    const std::int32_t d = GameMath::ToInt(Donations);
    Balance = GameMath::Add(Balance, d);
    MoneyEarned = GameMath::Add(MoneyEarned, d);
    Streams = GameMath::Add(Streams, 1);
    PlayerPrefs::SetInt(SavedKeys::Balance, Balance);
    PlayerPrefs::SetInt(SavedKeys::MoneyEarned, MoneyEarned);
    PlayerPrefs::SetInt(SavedKeys::Streams, Streams);
}

void MyDonationsCom::GetMoney() {
    if (Balance < MinWithdrawal) return;
    const std::int64_t payout = static_cast<std::int64_t>(Balance) - GameMath::ToInt(Commision);
    const std::int64_t room = GameMath::Room(Main::Money);
    if (payout > room) {
        // A full wallet takes what fits: the account pays that much (with its 20 % on it) and
        // keeps the rest for later, and the player is told.
        if (TapFeedback* feedback = TapFeedback::Instance()) feedback->ShowNoteKey("feedback.wallet_full");
        if (room <= 0) return;
        const std::int64_t spent = std::min<std::int64_t>(Balance, (room * 5 + 3) / 4);
        Main::Money = GameMath::Add(Main::Money, room);
        DayPlanner::CountIncome(room);
        CareerStats::Earn(MoneySource::Donations, room);
        Balance = GameMath::Add(Balance, -spent);
    } else {
        Main::Money = GameMath::Add(Main::Money, payout);
        DayPlanner::CountIncome(payout);
        CareerStats::Earn(MoneySource::Donations, payout);
        Balance = 0;
    }
    PlayerPrefs::SetInt(SavedKeys::Balance, Balance);
    Main::SaveProgress();  // the emptied balance and the money it became land together
}

void MyDonationsCom::Describe(Engine::TypeInfo<MyDonationsCom>& t) {
    t.Field("Donations", &MyDonationsCom::Donations)
        .Field("Commision", &MyDonationsCom::Commision)
        .Field("Information", &MyDonationsCom::Information, 4)
        .Field("GetMoneyButton", &MyDonationsCom::GetMoneyButton)
        .Operation("Stream", &MyDonationsCom::Stream)
        .Operation("GetMoney", &MyDonationsCom::GetMoney)
        .Static("Balance", &Balance)
        .Static("MoneyEarned", &MoneyEarned)
        .Static("Streams", &Streams);
}
