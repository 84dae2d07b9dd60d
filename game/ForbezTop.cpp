#include "game/ForbezTop.h"

#include "game/Main.h"
#include "game/NumberFormat.h"

void ForbezTop::Update() {
    NumberFormat::Buffer buf;
    if (Information[0]) Information[0]->SetLiteralText(Main::ChanelName);  // the player's own text
    if (Information[1])
        Information[1]->SetText(NumberFormat::Fitted(static_cast<long long>(Main::Followers), buf));
    if (Information[2])
        Information[2]->SetText(NumberFormat::FittedDollars(static_cast<long long>(Main::Money), buf));
}

void ForbezTop::Describe(Engine::TypeInfo<ForbezTop>& t) {
    t.Field("Information", &ForbezTop::Information, 3);
}
