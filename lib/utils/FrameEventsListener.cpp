#include "lib/utils/FrameEventsListener.h"

#include "engine/Runtime.h"
#include "engine/TypeRegistry.h"

namespace KestovaLib::Utils {

FrameEventsListener* FrameEventsListener::Create(const std::string& name) {
    Engine::GameObject* object = Engine::GameObject::Create(name);
    auto* listener = object->AddComponent<FrameEventsListener>();
    Engine::DontDestroyOnLoad(object);
    return listener;
}

void FrameEventsListener::Update() { OnUpdate.Invoke(); }

void RegisterUtilsTypes() { Engine::TypeRegistry::Register<FrameEventsListener>("FrameEventsListener"); }

}  // namespace KestovaLib::Utils
