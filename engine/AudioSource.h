#pragma once
#include <cstdint>
#include <string>

#include "engine/MonoBehaviour.h"

namespace Engine {

template <class T>
class TypeInfo;

// Plays a clip from assets/audio/ while its object is active and it is enabled: the game turns
// its music on and off by showing and hiding the object that carries it.
class AudioSource : public MonoBehaviour {
public:
    AudioSource();
    std::string clip;  // a file name under assets/audio/
    bool loop = true;

    bool IsPlaying() const { return _playing; }
    static void Describe(TypeInfo<AudioSource>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::uint64_t _voice;
    bool _playing = false;
};

}  // namespace Engine
