#include "game/StreamsSettings.h"
#include "game/CareerStats.h"

#include <string_view>

#include "engine/Time.h"
#include "game/ActionLog.h"
#include "game/GameMath.h"
#include "game/GameSelection.h"
#include "game/Main.h"
#include "game/NumberFormat.h"
#include "game/PhoneScript.h"
#include "game/SceneObjects.h"

using SceneObjects::SetActive;

void StreamsSettings::Start() { VideoTime = 0; }

void StreamsSettings::OpenStreamMenu() {
    if (_phase != Phase::Idle) return;  // one stream menu at a time: a second tap opens nothing
    if (Main::Energy >= MinEnergy && Main::Food >= MinFood) {
        _phase = Phase::Opening;
        Invoke(&StreamsSettings::OpenStreamMenu2, 0.5f);
    } else {
        ActionLog::Code = 1;  // too tired, whichever of the two is short; nothing is charged
    }
}

void StreamsSettings::OpenStreamMenu2() {
    if (_phase != Phase::Opening) return;
    _phase = Phase::Choosing;
    VideoTime = 0;
    SetActive(StreamMenu, true);
    SetActive(GameSelectionMenu, true);
}

void StreamsSettings::StartStream() {
    if (_phase != Phase::Choosing) return;
    _phase = Phase::Streaming;
    Live = true;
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
    // The stream's clock runs only while a stream is live: the game choice and a closing result
    // never come to a result of their own.
    if (_phase != Phase::Streaming) {
        SetActive(EndGameDisplay, false);
        SetActive(EndGamePhone, false);
        return;
    }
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
    // The result shows the whole followers and dollars that closing it credits.
    NumberFormat::Buffer buf;
    if (_followersPlus)
        _followersPlus->SetText(
            NumberFormat::Fitted(static_cast<long long>(GameMath::ToInt(FollowersPlus)), buf));
    if (_streamIncome)
        _streamIncome->SetText(
            NumberFormat::FittedDollars(static_cast<long long>(GameMath::ToInt(StreamIncome)), buf));
}

void StreamsSettings::CloseStreamMenu() {
    // One close per stream: the result goes away at once, and taps until the menu closes credit
    // nothing. A stream closed before its time credits the figures it has reached.
    if (_phase != Phase::Streaming) return;
    _phase = Phase::Closing;
    Live = false;
    SetActive(EndGameDisplay, false);
    SetActive(EndGamePhone, false);
    Invoke(&StreamsSettings::CloseStreamMenu2, 0.5f);
    for (std::size_t i = 0; i < static_cast<std::size_t>(GameSelection::GameCount) && i < GameVideos.size();
         ++i)
        SetActive(GameVideos[i], false);
    Main::Energy -= EnergyCost;
    Main::Followers = GameMath::AddTruncated(Main::Followers, FollowersPlus);
    Main::Money = GameMath::AddTruncated(Main::Money, StreamIncome);
    CareerStats::Earn(MoneySource::Streams, GameMath::ToInt(StreamIncome));
    Main::SaveProgress();  // the stream's pay is kept with the energy it cost
}

void StreamsSettings::CloseStreamMenu2() {
    if (_phase == Phase::Closing) _phase = Phase::Idle;
    SetActive(Phone, false);
    SetActive(StreamMenu, false);
}

void StreamsSettings::LeaveGameChoice() {
    if (_phase != Phase::Choosing) return;
    SetActive(GameSelectionMenu, false);
    SetActive(StreamMenu, false);
    _phase = Phase::Idle;
}

void StreamsSettings::Describe(Engine::TypeInfo<StreamsSettings>& t) {
    t.Field("CurrentGame", &StreamsSettings::CurrentGame)
        .Field("VideoTime", &StreamsSettings::VideoTime)
        .Field("StreamIncome", &StreamsSettings::StreamIncome)
        .Field("FollowersPlus", &StreamsSettings::FollowersPlus)
        .Field("StreamMenu", &StreamsSettings::StreamMenu)
        .Field("GameSelectionMenu", &StreamsSettings::GameSelectionMenu)
        .Field("StreamScreen", &StreamsSettings::StreamScreen)
        .Field("GameVideos", &StreamsSettings::GameVideos, GameSelection::GameCount)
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
        .Operation("CloseStreamMenu2", &StreamsSettings::CloseStreamMenu2)
        .Operation("LeaveGameChoice", &StreamsSettings::LeaveGameChoice);
}
