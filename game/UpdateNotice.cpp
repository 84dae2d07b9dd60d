#include "game/UpdateNotice.h"

#include "engine/Runtime.h"

void UpdateNotice::Start() {
    Engine::Runtime* rt = Engine::Runtime::TryCurrent();
    if (!rt || !Label || Key.empty() || !rt->GetPlatform().BuildUpdated()) return;
    Label->Key = Key;
    Label->ResolveText();
}

void UpdateNotice::Describe(Engine::TypeInfo<UpdateNotice>& t) {
    t.Field("Label", &UpdateNotice::Label).Field("Key", &UpdateNotice::Key);
}
