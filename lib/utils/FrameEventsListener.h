#pragma once
#include <string>

#include "engine/MonoBehaviour.h"
#include "lib/utils/Event.h"

namespace KestovaLib::Utils {

// Relays the frame update to plain subscribers, so that a static manager, which is no component
// itself, can run once per frame.
class FrameEventsListener : public Engine::MonoBehaviour {
public:
    // A new persistent object named exactly `name` carrying a new listener. It lives until the
    // program ends: scene loads keep it.
    static FrameEventsListener* Create(const std::string& name);

    Event<> OnUpdate;

protected:
    void Update() override;
};

// Makes the utilities' component known to scene and template files.
void RegisterUtilsTypes();

}  // namespace KestovaLib::Utils
