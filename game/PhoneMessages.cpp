#include "game/PhoneMessages.h"

#include "engine/ui/RectTransform.h"
#include "game/BusinessSettings.h"
#include "game/MyDonationsCom.h"

void PhoneMessages::Update() {
    float y = Top;
    for (std::size_t i = 0; i < Messages.size(); ++i) {
        Engine::GameObject* message = Messages[i];
        if (!message) continue;
        const std::int32_t need = i < Needs.size() ? Needs[i] : Always;
        const bool shown = need == AStream      ? MyDonationsCom::Streams > 0
                           : need == TheCupShop ? BusinessSettings::CupOwned == 1
                                                : true;
        if (message->ActiveSelf() != shown) message->SetActive(shown);
        if (!shown) continue;
        if (auto* rt = Engine::RectTransform::Of(*message); rt && rt->anchoredPosition.y != y)
            rt->anchoredPosition.y = y;
        y -= Step;
    }
}

void PhoneMessages::Describe(Engine::TypeInfo<PhoneMessages>& t) {
    t.Field("Messages", &PhoneMessages::Messages)
        .Field("Needs", &PhoneMessages::Needs)
        .Field("Top", &PhoneMessages::Top)
        .Field("Step", &PhoneMessages::Step);
}
