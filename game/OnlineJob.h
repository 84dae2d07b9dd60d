#pragma once
#include <cstdint>
#include <vector>

#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

// The online jobs page: three jobs that turn food and energy into money. The second and third
// open as the job rating grows, and the rating grows by working.
class OnlineJob : public Engine::MonoBehaviour {
public:
    static inline std::int32_t Rating = 0;  // 0 to 100; saved under "Rating"

    std::vector<Engine::Button*> WorkButtons;  // one per job; the first is never locked
    Engine::Text* _rating = nullptr;

    void Work1();
    void Work2();
    void Work3();

    static void Describe(Engine::TypeInfo<OnlineJob>& t);

protected:
    void Start() override;
    void Update() override;

private:
    struct Job {
        std::int32_t food;
        float energy;
        std::int32_t minRating;  // 0: open to everyone
        std::int32_t pay;
        std::int32_t raisesUpTo;  // the rating grows by one while it is at most this; -1: never
    };
    static void Work(const Job& job);
};
