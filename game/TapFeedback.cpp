#include "game/TapFeedback.h"

#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/ActionLog.h"
#include "game/Main.h"
#include "game/NumberFormat.h"
#include "game/OnlineJob.h"
#include "lib/localization/LocalizationManager.h"
#include "lib/ui/TouchEventsListener.h"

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
    // A note left by this frame's tap has been up for no time yet.
    if (_noteAge >= 0 && _noteFrame != Engine::Time::FrameCount() && (_noteAge += dt) >= NoteSeconds) {
        if (Note) Note->SetActive(false);
        _noteAge = -1;
    }

    if (Main::Money != _lastMoney) {
        const long long change = static_cast<long long>(Main::Money) - _lastMoney;
        _lastMoney = Main::Money;
        // Money that leaves says nothing here: the shop that took it leaves its own note.
        if (change > 0) {
            NumberFormat::Buffer buf;
            Launch(_money, _moneyFloater, "+" + std::string(NumberFormat::FittedDollars(change, buf)));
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
    // A note the same tap already left (a full wallet) says more than this one.
    if (_watching && Main::Money == _lastMoney && _noteFrame != Engine::Time::FrameCount())
        ShowNoteKey("feedback.nothing_to_collect");
}

void TapFeedback::ShowNoteKey(std::string_view key) {
    ShowNote(LocalizationManager::Instance().Resolve(key));
}

void TapFeedback::ShowNote(std::string_view text) {
    ActionLog::Dismiss();  // the latest outcome is the one the player reads
    if (_note) _note->SetText(text);
    if (Note) {
        PlaceNote(*Note);
        Note->SetActive(true);
    }
    _noteAge = 0;
    _noteFrame = Engine::Time::FrameCount();
}

void TapFeedback::HideNote() {
    if (Note) Note->SetActive(false);
    _noteAge = -1;
}

namespace {
bool Overlap(const Engine::Rect& a, const Engine::Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}
bool EndsWith(const std::string& s, std::string_view end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
// A page's heading, a card's title and the price or terms under it.
bool IsTitle(const Engine::GameObject& o) {
    const std::string& n = o.Name();
    return EndsWith(n, "Heading") || EndsWith(n, "Title") || EndsWith(n, "Name") || EndsWith(n, "Price") ||
           EndsWith(n, "Terms");
}
bool Within(const Engine::GameObject& o, const Engine::GameObject& top) {
    for (const Engine::GameObject* p = &o; p; p = p->Parent())
        if (p == &top) return true;
    return false;
}
}  // namespace

bool TapFeedback::CoversControlOrTitle(const Engine::Rect& r) {
    const Engine::UiSystem* ui = Engine::UiSystem::Current();
    Engine::Runtime* rt = Engine::Runtime::TryCurrent();
    if (!ui || !rt) return false;
    bool covers = false;
    rt->ForEachObject([&](Engine::GameObject& o) {
        if (covers || !o.ActiveInHierarchy()) return;
        const Engine::RectTransform* t = Engine::RectTransform::Of(o);
        if (!t || !t->LaidOut() || !Overlap(t->ScreenRect(), r)) return;
        const bool control = o.GetComponent<Engine::Button>() != nullptr ||
                             o.GetComponent<KestovaLib::Scripts::Utils::TouchEventsListener>() != nullptr;
        if (!control && !IsTitle(o)) return;
        // What the player's finger would meet there: the control itself, or for a title the
        // card it sits on (or nothing). Anything else (a page's shade) is drawn over it.
        const Engine::Graphic* top = ui->Raycast(t->ScreenRect().Center());
        if (control ? top && Within(top->Owner(), o)
                    : !top || Within(o, top->Owner()) || Within(top->Owner(), o))
            covers = true;
    });
    return covers;
}

void TapFeedback::PlaceNote(Engine::GameObject& note) const {
    auto* target = Engine::RectTransform::Of(note);
    if (!target) return;
    for (Engine::GameObject* spot : NoteSpots) {
        const auto* place = spot ? Engine::RectTransform::Of(*spot) : nullptr;
        if (!place || !place->LaidOut() || CoversControlOrTitle(place->ScreenRect())) continue;
        target->anchorMin = place->anchorMin;
        target->anchorMax = place->anchorMax;
        target->pivot = place->pivot;
        target->anchoredPosition = place->anchoredPosition;
        target->sizeDelta = place->sizeDelta;
        return;
    }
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
        .Field("NoteSpots", &TapFeedback::NoteSpots)
        .Operation("ShowSaved", &TapFeedback::ShowSaved)
        .Operation("ExpectMoney", &TapFeedback::ExpectMoney);
}
