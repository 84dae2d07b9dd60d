#include "game/StreamsSettings.h"

#include <string_view>

#include "engine/Time.h"
#include "game/ActionLog.h"
#include "game/GameMath.h"
#include "game/GameSelection.h"
#include "game/Main.h"
#include "game/NumberFormat.h"
#include "game/PhoneScript.h"

namespace {
void SetActive(Engine::GameObject* o, bool active) {
    if (o) o->SetActive(active);
}
}  // namespace

void StreamsSettings::Start() { VideoTime = 0; }

void StreamsSettings::OpenStreamMenu() {
    if (Main::Energy >= MinEnergy && Main::Food >= MinFood)
        Invoke(&StreamsSettings::OpenStreamMenu2, 0.5f);
    else
        ActionLog::Code = 1;  // too tired, whichever of the two is short; nothing is charged
}

void StreamsSettings::OpenStreamMenu2() {
    VideoTime = 0;
    SetActive(StreamMenu, true);
    SetActive(GameSelectionMenu, true);
}

void StreamsSettings::StartStream() {
    // The choice is 0 to 5 by its own rules; a list too short for it simply shows no video.
    const int game = GameSelection::SelectedGame;
    if (game >= 0 && static_cast<std::size_t>(game) < GameVideos.size()) SetActive(GameVideos[game], true);
    SetActive(GameSelectionMenu, false);
    VideoTime = 0;
    SetActive(StreamScreen, true);
    SetActive(Phone, true);
}

void StreamsSettings::Update() {
    if (VideoSlider) VideoSlider->SetValue(VideoTime);
    CurrentGame = GameSelection::SelectedGame;
    if (VideoTime <= StreamSeconds) {
        VideoTime += Engine::Time::DeltaTime();
        // The figures follow the live audience; they are not summed over the stream.
        StreamIncome = static_cast<float>(PhoneScript::Views) * 0.05f;
        FollowersPlus = static_cast<float>(PhoneScript::Views) * 0.3f;
        SetActive(EndGameDisplay, false);
        SetActive(EndGamePhone, false);
        return;
    }
    SetActive(EndGameDisplay, true);
    SetActive(EndGamePhone, true);
    NumberFormat::Buffer buf;
    if (_followersPlus)
        _followersPlus->SetText(NumberFormat::Grouped(static_cast<double>(FollowersPlus), buf));
    if (_streamIncome) _streamIncome->SetText(NumberFormat::Dollars(static_cast<double>(StreamIncome), buf));
}

void StreamsSettings::CloseStreamMenu() {
    // Credits whatever the figures are now, even for a stream closed before its time.
    Invoke(&StreamsSettings::CloseStreamMenu2, 0.5f);
    for (int i = 0; i < 6 && static_cast<std::size_t>(i) < GameVideos.size(); ++i)
        SetActive(GameVideos[i], false);
    Main::Energy -= EnergyCost;
    Main::Followers = GameMath::AddTruncated(Main::Followers, FollowersPlus);
    Main::Money = GameMath::AddTruncated(Main::Money, StreamIncome);
}

void StreamsSettings::CloseStreamMenu2() {
    SetActive(Phone, false);
    SetActive(StreamMenu, false);
}

void StreamsSettings::Describe(Engine::TypeInfo<StreamsSettings>& t) {
    t.Field("CurrentGame", &StreamsSettings::CurrentGame)
        .Field("VideoTime", &StreamsSettings::VideoTime)
        .Field("StreamIncome", &StreamsSettings::StreamIncome)
        .Field("FollowersPlus", &StreamsSettings::FollowersPlus)
        .Field("StreamMenu", &StreamsSettings::StreamMenu)
        .Field("GameSelectionMenu", &StreamsSettings::GameSelectionMenu)
        .Field("StreamScreen", &StreamsSettings::StreamScreen)
        .Field("GameVideos", &StreamsSettings::GameVideos, 6)
        .Field("Phone", &StreamsSettings::Phone)
        .Field("EndGameDisplay", &StreamsSettings::EndGameDisplay)
        .Field("EndGamePhone", &StreamsSettings::EndGamePhone)
        .Field("_followersPlus", &StreamsSettings::_followersPlus)
        .Field("_streamIncome", &StreamsSettings::_streamIncome)
        .Field("VideoSlider", &StreamsSettings::VideoSlider)
        .Field("Test", &StreamsSettings::Test)
        .Operation("OpenStreamMenu", &StreamsSettings::OpenStreamMenu)
        .Operation("OpenStreamMenu2", &StreamsSettings::OpenStreamMenu2)
        .Operation("StartStream", &StreamsSettings::StartStream)
        .Operation("CloseStreamMenu", &StreamsSettings::CloseStreamMenu)
        .Operation("CloseStreamMenu2", &StreamsSettings::CloseStreamMenu2);
}
