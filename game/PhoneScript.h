#pragma once
#include <cstdint>
#include <string>

#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Text.h"

// The stream phone: every frame it draws the live audience from the followers and the
// difficulty, and shows it with the channel name and the live title.
class PhoneScript : public Engine::MonoBehaviour {
public:
    static inline std::int32_t Views = 0;  // the live audience of the current or last stream

    static constexpr std::int32_t BigChannel = 100;  // followers from which the audience scales
    static constexpr std::int32_t TierFollowers = 999999;
    static constexpr const char* LiveSuffix = " live now";

    Engine::Text* _views = nullptr;
    Engine::Text* _chanelName = nullptr;
    Engine::Text* _chanelLive = nullptr;

    // The audience target for these followers at this difficulty; false for a difficulty the
    // game does not know, which leaves the target as it was.
    static bool Target(std::int32_t followers, std::int32_t difficulty, float& target);

    static void Describe(Engine::TypeInfo<PhoneScript>& t);

protected:
    void Update() override;

private:
    float Views2 = 0;        // the target of the previous frame: the figure follows it a frame late
    std::string _liveTitle;  // reused every frame, so the title costs no allocation once sized
};
