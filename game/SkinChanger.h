#pragma once
#include <cstdint>
#include <vector>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"

// The outfit shop: two outfits for sale, and the one worn shown on the streamer.
class SkinChanger : public Engine::MonoBehaviour {
public:
    static inline std::int32_t CurrentSkin = 0;  // 0 the default outfit, 1 or 2 a bought one

    static constexpr std::int32_t Skin1Price = 5000;
    static constexpr std::int32_t Skin2Price = 100000;

    std::vector<Engine::GameObject*> Skins;        // element k is shown while outfit k is worn
    std::vector<Engine::GameObject*> StreamSkins;  // the same on the stream's phone
    // Outfits 1 and 2 on sale: each one's buy button, hidden while it is worn, and the mark that
    // says it is worn in its place.
    std::vector<Engine::GameObject*> BuyButtons;
    std::vector<Engine::GameObject*> WornMarks;

    void Buy(int SkinNumber);

    static void Describe(Engine::TypeInfo<SkinChanger>& t);

protected:
    void Start() override;
    void Update() override;
};
