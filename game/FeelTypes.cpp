// The components that make the game answer every tap and give every day a goal.
#include "engine/TypeRegistry.h"
#include "game/CareerGoals.h"
#include "game/CareerStats.h"
#include "game/ChoiceMarks.h"
#include "game/DailyReward.h"
#include "game/DayPlanner.h"
#include "game/GameChoiceControls.h"
#include "game/GameTypes.h"
#include "game/LockedJobNotice.h"
#include "game/LongTapDescription.h"
#include "game/RoomReactions.h"
#include "game/RoomTrophies.h"
#include "game/SettingsMenu.h"
#include "game/SoundEffects.h"
#include "game/StreamReadiness.h"
#include "game/TapFeedback.h"

void RegisterFeelTypes() {
    using Engine::TypeRegistry;
    TypeRegistry::RegisterEnum<ChoiceMarks::Kind>(
        "ChoiceKind", {{"Music", ChoiceMarks::Kind::Music}, {"Language", ChoiceMarks::Kind::Language}});
    TypeRegistry::Register<ChoiceMarks>("ChoiceMarks");
    TypeRegistry::RegisterEnum<GoalKind>("GoalKind", {{"Streams", GoalKind::Streams},
                                                      {"Followers", GoalKind::Followers},
                                                      {"Money", GoalKind::Money},
                                                      {"Rating", GoalKind::Rating},
                                                      {"Cars", GoalKind::Cars},
                                                      {"Businesses", GoalKind::Businesses},
                                                      {"Outfits", GoalKind::Outfits},
                                                      {"Jobs", GoalKind::Jobs},
                                                      {"Earned", GoalKind::Earned},
                                                      {"Hype", GoalKind::Hype}});
    TypeRegistry::Register<CareerGoals>("CareerGoals");
    TypeRegistry::Register<CareerStats>("CareerStats");
    TypeRegistry::Register<DailyReward>("DailyReward");
    TypeRegistry::Register<DayPlanner>("DayPlanner");
    TypeRegistry::Register<GameChoiceControls>("GameChoiceControls");
    TypeRegistry::Register<LockedJobNotice>("LockedJobNotice");
    TypeRegistry::Register<LongTapDescription>("LongTapDescription");
    TypeRegistry::Register<RoomReactions>("RoomReactions");
    TypeRegistry::Register<RoomTrophies>("RoomTrophies");
    TypeRegistry::Register<SettingsMenu>("SettingsMenu");
    TypeRegistry::Register<SoundEffects>("SoundEffects");
    TypeRegistry::Register<StreamReadiness>("StreamReadiness");
    TypeRegistry::Register<TapFeedback>("TapFeedback");
}
