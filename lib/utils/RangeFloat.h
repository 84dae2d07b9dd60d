#pragma once

namespace Engine {
template <class R>
struct RecordInfo;
}

namespace KestovaLib::Utils {

// A closed interval of floats set in scene data. Nothing keeps Min at or below Max: a reversed
// range interpolates from Min down to Max.
struct RangeFloat {
    float Min = 0;
    float Max = 0;

    constexpr RangeFloat() = default;
    constexpr RangeFloat(float min, float max) : Min(min), Max(max) {}

    constexpr float Range() const { return Max - Min; }
    // Min at 0, Max at 1; outside 0..1 it stays at the nearer end.
    constexpr float Evaluate(float normalizedVal) const {
        const float c = normalizedVal < 0 ? 0 : (normalizedVal > 1 ? 1 : normalizedVal);
        return Min + c * (Max - Min);
    }
    // Min is tested first, so on a reversed range everything below Min gives Min, the rest Max.
    constexpr float Clamp(float val) const {
        if (val < Min) return Min;
        if (val > Max) return Max;
        return val;
    }

    static void Describe(Engine::RecordInfo<RangeFloat>& r);
};

}  // namespace KestovaLib::Utils
