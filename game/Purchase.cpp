#include "game/Purchase.h"

#include "game/ActionLog.h"
#include "game/CareerStats.h"
#include "game/GameMath.h"
#include "game/Main.h"
#include "game/TapFeedback.h"

namespace Purchase {

bool CanPay(std::int32_t price, Terms terms) {
    if (terms == Terms::Credit || Main::Money >= price) return true;
    ActionLog::Code = 2;
    return false;
}

void Pay(std::int32_t price) {
    Main::Money = GameMath::Add(Main::Money, -static_cast<std::int64_t>(price));
    CareerStats::Spend(price);
}

void Complete() {
    Main::SaveProgress();
    if (TapFeedback* feedback = TapFeedback::Instance()) feedback->ShowNoteKey("feedback.bought");
}

}  // namespace Purchase
