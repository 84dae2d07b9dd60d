#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Text.h"

// No tap without a visible answer: a figure that floats up where the money or the job rating
// changed ("+$250", "+1 rating"), and a short note for what has no figure of its own ("Saved ✓",
// "Bought", why a job is locked).
class TapFeedback : public Engine::MonoBehaviour {
public:
    Engine::GameObject* MoneyFloater = nullptr;
    Engine::Text* _moneyFloater = nullptr;
    Engine::GameObject* RatingFloater = nullptr;
    Engine::Text* _ratingFloater = nullptr;
    Engine::GameObject* Note = nullptr;
    Engine::Text* _note = nullptr;
    float FloatSeconds = 1.2f;  // how long a figure floats
    float FloatRise = 90;       // canvas units it rises meanwhile
    float NoteSeconds = 1.6f;   // how long a note stays
    // Where a note may stand, best first: it takes the first that covers no control the player
    // can reach and no title they can see on the screen as it is now.
    std::vector<Engine::GameObject*> NoteSpots;

    // The one in the running scene, for components that have a note to show; null without one.
    static TapFeedback* Instance() { return _instance.Get(); }

    void ShowSaved();
    // After a control that pays out: when no money came, say there was nothing to collect.
    void ExpectMoney();
    // The note, in the current language, for the key's text.
    void ShowNoteKey(std::string_view key);
    void ShowNote(std::string_view text);
    void HideNote();
    // Moves a note (this one's, or the refusal panel) to the first free spot.
    void PlaceNote(Engine::GameObject& note) const;
    // True when `r` (screen pixels) covers a control the player can tap or a title they can read.
    static bool CoversControlOrTitle(const Engine::Rect& r);

    static void Describe(Engine::TypeInfo<TapFeedback>& t);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    struct Floating {
        Engine::GameObject* object = nullptr;
        float age = -1;  // seconds shown; below 0 while hidden
        float baseY = 0;
        bool based = false;
    };
    void Launch(Floating& f, Engine::Text* label, const std::string& text);
    void Step(Floating& f, float dt);

    static inline Engine::Ref<TapFeedback> _instance;

    bool _watching = false;
    bool _savePending = false;  // a save's note waits for the frame's commit to tell how it went
    std::int32_t _lastMoney = 0;
    std::int32_t _lastRating = 0;
    Floating _money, _rating;
    float _noteAge = -1;
    std::int64_t _noteFrame = -1;  // the frame the note last appeared in
};
