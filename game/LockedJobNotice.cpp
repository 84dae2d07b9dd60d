#include "game/LockedJobNotice.h"

#include "game/TapFeedback.h"
#include "lib/localization/LocalizationManager.h"

using KestovaLib::Scripts::Localization::LocalizationManager;

// After the jobs page has set its controls for this frame's rating (it runs first in the scene).
void LockedJobNotice::Update() {
    if (LockCover && WorkButton) LockCover->SetActive(!WorkButton->interactable);
}

void LockedJobNotice::Explain() {
    if (TapFeedback* feedback = TapFeedback::Instance())
        feedback->ShowNote(LocalizationManager::Instance().ResolveFormat("jobs.locked", {NeedsRating}));
}

void LockedJobNotice::Describe(Engine::TypeInfo<LockedJobNotice>& t) {
    t.Field("WorkButton", &LockedJobNotice::WorkButton)
        .Field("LockCover", &LockedJobNotice::LockCover)
        .Field("NeedsRating", &LockedJobNotice::NeedsRating)
        .Operation("Explain", &LockedJobNotice::Explain);
}
