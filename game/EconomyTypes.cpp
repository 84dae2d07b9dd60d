#include "engine/TypeRegistry.h"
#include "game/AdAndFeedback.h"
#include "game/BusinessSettings.h"
#include "game/CarStore.h"
#include "game/Feedback.h"
#include "game/Food.h"
#include "game/ForbezTop.h"
#include "game/GameTypes.h"
#include "game/OnlineJob.h"
#include "game/PhoneMessages.h"
#include "game/Promotion.h"
#include "game/SkinChanger.h"
#include "game/TheInternet.h"

// The components of the economy: jobs, shops, businesses, the rich list, the browser, feedback.
void RegisterEconomyTypes() {
    using Engine::TypeRegistry;
    TypeRegistry::Register<OnlineJob>("OnlineJob");
    TypeRegistry::Register<CarStore>("CarStore");
    TypeRegistry::Register<BusinessSettings>("BusinessSettings");
    TypeRegistry::Register<SkinChanger>("SkinChanger");
    TypeRegistry::Register<Food>("Food");
    TypeRegistry::Register<Promotion>("Promotion");
    TypeRegistry::Register<ForbezTop>("ForbezTop");
    TypeRegistry::Register<PhoneMessages>("PhoneMessages");
    TypeRegistry::Register<TheInternet>("TheInternet");
    TypeRegistry::Register<Feedback>("Feedback");
    TypeRegistry::Register<AdAndFeedback>("AdAndFeedback");
}
