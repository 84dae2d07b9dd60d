#include "game/Main.h"

#include <algorithm>
#include <cmath>

#include "engine/Application.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "game/Clock.h"
#include "game/GameMath.h"
#include "game/MainMenuSettings.h"
#include "game/NumberFormat.h"
#include "game/SavedKeys.h"

using Engine::PlayerPrefs;

void Main::Start() {
    Difficult = SavedKeys::LoadDifficulty();
    Money = SavedKeys::LoadInt(SavedKeys::Money, 1000);
    // A continued day goes on where it was saved; a save made before these keys existed starts
    // the day fresh, as it always did.
    Energy = static_cast<float>(SavedKeys::LoadInt(SavedKeys::Energy, 100));
    Coins = 30;
    Food = SavedKeys::LoadInt(SavedKeys::Food, 100);
    Followers = SavedKeys::LoadInt(SavedKeys::Followers, 0);
    // A career continued before its first Save has its name only where the new game put it.
    ChanelName = PlayerPrefs::HasKey(SavedKeys::ChanelName) ? PlayerPrefs::GetString(SavedKeys::ChanelName)
                 : PlayerPrefs::HasKey(SavedKeys::ProfileName)
                     ? PlayerPrefs::GetString(SavedKeys::ProfileName)
                     : MainMenuSettings::ProfileName;
    Engine::Application::targetFrameRate = 300;
    _current = this;
    _clock = GetComponent<Clock>();
}

void Main::Update() {
    if (SoundObject) SoundObject->SetActive(MainMenuSettings::Sound == 1);
    Difficult = MainMenuSettings::DifficultLevel;

    // Formatted into buffers on the stack: a label whose text is unchanged is not touched.
    NumberFormat::Buffer buf;
    if (_money) _money->SetText(NumberFormat::FittedDollars(static_cast<long long>(Money), buf));
    if (_followers)
        _followers->SetText(Followers >= 1 ? NumberFormat::Fitted(static_cast<long long>(Followers), buf)
                                           : NumberFormat::Plain(Followers, buf));
    // The channel name is the player's own text: never read as markup.
    if (_chanelName) _chanelName->SetLiteralText(ChanelName);
    if (_food) _food->SetValue(static_cast<float>(Food));
    if (_energy) _energy->SetValue(Energy);

    if (Sleep == 1 && Energy <= 99) Energy += Engine::Time::DeltaTime() * 100;
    if (Energy >= 100) Energy = 100;
    if (Energy < 0) Energy = 0;
    if (Food > 99) Food = 100;
    if (Food < 0) Food = 0;
}

void Main::Save() {
    PlayerPrefs::SetInt(SavedKeys::Money, Money);
    PlayerPrefs::SetInt(SavedKeys::Followers, Followers);
    PlayerPrefs::SetString(SavedKeys::ChanelName, ChanelName);
    PlayerPrefs::SetInt(SavedKeys::Difficult, Difficult);
    SaveProgress();
}

void Main::SaveProgress() {
    PlayerPrefs::SetInt(SavedKeys::Money, Money);
    PlayerPrefs::SetInt(SavedKeys::Followers, Followers);
    PlayerPrefs::SetInt(SavedKeys::Food, std::clamp(Food, 0, 100));
    // A night's sleep always ends at full energy, so a save made while asleep keeps the morning.
    const Main* main = _current.Get();
    const float energy = main && main->IsAsleep() ? 100.0f : std::clamp(Energy, 0.0f, 100.0f);
    PlayerPrefs::SetInt(SavedKeys::Energy, static_cast<std::int32_t>(std::lround(energy)));
    if (main && main->_clock) PlayerPrefs::SetInt(SavedKeys::Clock, main->_clock->MinuteOfDay());
    // The first action that keeps anything makes the career one that Continue brings back, and
    // one that a new game asks before replacing.
    if (!PlayerPrefs::HasKey(SavedKeys::ChanelName))
        PlayerPrefs::SetString(SavedKeys::ChanelName, ChanelName);
    PlayerPrefs::SetInt(SavedKeys::Difficult, Difficult);
    MainMenuSettings::SaveCheck = 1;
    PlayerPrefs::SetInt(SavedKeys::SaveCheck, 1);
}

void Main::NextDay() {
    if (LoadingScreen) LoadingScreen->SetActive(true);
    Invoke(&Main::LoadingClose, 1.5f);
    Food = GameMath::Add(Food, -10);
    ToSleep();
    SaveProgress();
}

void Main::ToSleep() {
    Sleep = 1;
    Invoke(&Main::WakeUp, 1.0f);
}

// The night's last frames may stop just short of 100 at some frame rates; the player wakes rested.
void Main::WakeUp() {
    Sleep = 0;
    Energy = 100;
}
void Main::LoadingClose() {
    if (LoadingScreen) LoadingScreen->SetActive(false);
}
void Main::OpenBrowser() {
    if (BrowserWindow) BrowserWindow->SetActive(true);
}
void Main::CloseBrowser() { Invoke(&Main::BrowserClose, 0.5f); }
void Main::BrowserClose() {
    if (BrowserWindow) BrowserWindow->SetActive(false);
}
void Main::GoToMainMenu(int Scene) { Engine::SceneManager::LoadScene(Scene); }

void Main::Describe(Engine::TypeInfo<Main>& t) {
    t.Field("_money", &Main::_money)
        .Field("_coins", &Main::_coins)
        .Field("_followers", &Main::_followers)
        .Field("_chanelName", &Main::_chanelName)
        .Field("_food", &Main::_food)
        .Field("_energy", &Main::_energy)
        .Field("SoundObject", &Main::SoundObject)
        .Field("LoadingScreen", &Main::LoadingScreen)
        .Field("BrowserWindow", &Main::BrowserWindow)
        .Operation("Save", &Main::Save)
        .Operation("NextDay", &Main::NextDay)
        .Operation("OpenBrowser", &Main::OpenBrowser)
        .Operation("CloseBrowser", &Main::CloseBrowser)
        .Operation("GoToMainMenu", &Main::GoToMainMenu)
        .Operation("ToSleep", &Main::ToSleep)
        .Operation("WakeUp", &Main::WakeUp)
        .Operation("LoadingClose", &Main::LoadingClose)
        .Operation("BrowserClose", &Main::BrowserClose)
        .Static("Money", &Money)
        .Static("Coins", &Coins)
        .Static("Food", &Food)
        .Static("Energy", &Energy)
        .Static("Followers", &Followers)
        .Static("ChanelName", &ChanelName)
        .Static("Difficult", &Difficult);
}
