#include "game/SaveNotice.h"

using Engine::PrefStore;

const char* SaveNotice::KeyFor(PrefStore::SaveProblem problem) {
    // A browser keeps saves in its own storage: its notices say so, not "file" and "disk".
    const PrefStore* store = Engine::PlayerPrefs::Store();
    if (store && store->InBrowser()) {
        switch (problem) {
            case PrefStore::SaveProblem::None:
                return "";
            case PrefStore::SaveProblem::DiskFull:
                return "save.problem.browser_full";
            default:
                return "save.problem.browser_refused";
        }
    }
    switch (problem) {
        case PrefStore::SaveProblem::ReadOnly:
            return "save.problem.read_only";
        case PrefStore::SaveProblem::DiskFull:
            return "save.problem.disk_full";
        case PrefStore::SaveProblem::NotAFile:
            return "save.problem.not_a_file";
        case PrefStore::SaveProblem::CannotWrite:
            return "save.problem.cannot_write";
        case PrefStore::SaveProblem::None:
            break;
    }
    return "";
}

void SaveNotice::SyncToDisk() {
    if (PrefStore* store = Engine::PlayerPrefs::Store()) store->SyncNextCommit();
}

void SaveNotice::Start() {
    if (Notice) Notice->SetActive(false);
    _shown = PrefStore::SaveProblem::None;
    Update();
}

// Polled every frame like every panel: a comparison, and work only when the reason changes.
void SaveNotice::Update() {
    const PrefStore* store = Engine::PlayerPrefs::Store();
    const PrefStore::SaveProblem now = store ? store->Problem() : PrefStore::SaveProblem::None;
    if (now != _shown) Show(now);
}

void SaveNotice::Show(PrefStore::SaveProblem problem) {
    _shown = problem;
    if (problem != PrefStore::SaveProblem::None && Label) {
        Label->Key = KeyFor(problem);
        // A label not yet shown resolves its key when it first wakes.
        if (Label->Owner().ActiveInHierarchy()) Label->ResolveText();
    }
    if (Notice) Notice->SetActive(problem != PrefStore::SaveProblem::None);
}

void SaveNotice::Describe(Engine::TypeInfo<SaveNotice>& t) {
    t.Field("Notice", &SaveNotice::Notice)
        .Field("Label", &SaveNotice::Label)
        .Operation("SyncToDisk", &SaveNotice::SyncToDisk);
}
