#include "game/TapFeedback.h"

#include "engine/PrefStore.h"
#include "engine/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/Main.h"
#include "game/NumberFormat.h"
#include "game/OnlineJob.h"
#include "lib/localization/LocalizationManager.h"

using KestovaLib::Scripts::Localization::LocalizationManager;

void TapFeedback::Awake() { _instance = this; }

void TapFeedback::Start() {
    _money.object = MoneyFloater;
    _rating.object = RatingFloater;
    if (MoneyFloater) MoneyFloater->SetActive(false);
    if (RatingFloater) RatingFloater->SetActive(false);
    if (Note) Note->SetActive(false);
}

void TapFeedback::Launch(Floating& f, Engine::Text* label, const std::string& text) {
    if (!f.object) return;
    auto* rt = Engine::RectTransform::Of(*f.object);
    if (rt && !f.based) f.baseY = rt->anchoredPosition.y, f.based = true;
    if (rt) rt->anchoredPosition.y = f.baseY;
    if (label) label->SetText(text);
    f.object->SetActive(true);
    f.age = 0;
}

void TapFeedback::Step(Floating& f, float dt) {
    if (f.age < 0 || !f.object) return;
    f.age += dt;
    if (f.age >= FloatSeconds) {
        f.object->SetActive(false);
        f.age = -1;
        return;
    }
    if (auto* rt = Engine::RectTransform::Of(*f.object))
        rt->anchoredPosition.y = f.baseY + FloatRise * (f.age / FloatSeconds);
}

void TapFeedback::Update() {
    // The game's own start loads the money and the rating: only what changes after it floats.
    if (!_watching) {
        _watching = true;
        _lastMoney = Main::Money;
        _lastRating = OnlineJob::Rating;
    }
    if (_savePending) {
        _savePending = false;
        const Engine::PrefStore* store = Engine::PlayerPrefs::Store();
        if (store && store->Problem() == Engine::PrefStore::SaveProblem::None) ShowNoteKey("feedback.saved");
    }
    const float dt = Engine::Time::DeltaTime();
    Step(_money, dt);
    Step(_rating, dt);
    if (_noteAge >= 0 && (_noteAge += dt) >= NoteSeconds) {
        if (Note) Note->SetActive(false);
        _noteAge = -1;
    }

    if (Main::Money != _lastMoney) {
        const long long change = static_cast<long long>(Main::Money) - _lastMoney;
        _lastMoney = Main::Money;
        if (change > 0) {
            NumberFormat::Buffer buf;
            Launch(_money, _moneyFloater, "+" + std::string(NumberFormat::Dollars(change, buf)));
        } else {
            ShowNoteKey("feedback.bought");  // money leaves only for something bought
        }
    }
    if (OnlineJob::Rating != _lastRating) {
        const long long change = static_cast<long long>(OnlineJob::Rating) - _lastRating;
        _lastRating = OnlineJob::Rating;
        if (change > 0)
            Launch(_rating, _ratingFloater,
                   LocalizationManager::Instance().ResolveFormat("feedback.rating", {change}));
    }
}

// The save lands with the frame's commit: the note comes in the next frame, and only when the
// store took it. When it could not, the save notice says why instead.
void TapFeedback::ShowSaved() { _savePending = true; }

void TapFeedback::ExpectMoney() {
    // The money floats up in the next frame when it came; the note is for when it did not.
    if (_watching && Main::Money == _lastMoney) ShowNoteKey("feedback.nothing_to_collect");
}

void TapFeedback::ShowNoteKey(std::string_view key) {
    ShowNote(LocalizationManager::Instance().Resolve(key));
}

void TapFeedback::ShowNote(std::string_view text) {
    if (_note) _note->SetText(text);
    if (Note) Note->SetActive(true);
    _noteAge = 0;
}

void TapFeedback::Describe(Engine::TypeInfo<TapFeedback>& t) {
    t.Field("MoneyFloater", &TapFeedback::MoneyFloater)
        .Field("_moneyFloater", &TapFeedback::_moneyFloater)
        .Field("RatingFloater", &TapFeedback::RatingFloater)
        .Field("_ratingFloater", &TapFeedback::_ratingFloater)
        .Field("Note", &TapFeedback::Note)
        .Field("_note", &TapFeedback::_note)
        .Field("FloatSeconds", &TapFeedback::FloatSeconds)
        .Field("FloatRise", &TapFeedback::FloatRise)
        .Field("NoteSeconds", &TapFeedback::NoteSeconds)
        .Operation("ShowSaved", &TapFeedback::ShowSaved)
        .Operation("ExpectMoney", &TapFeedback::ExpectMoney);
}
