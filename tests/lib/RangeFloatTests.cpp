#include "lib/utils/RangeFloat.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/TypeRegistry.h"

namespace {
using KestovaLib::Utils::RangeFloat;

struct RangeCase {
    RangeFloat range;
    float in;
    float evaluated;
    float clamped;
};

TEST(RangeFloat, EvaluateAndClampOnNormalAndReversedRanges) {
    const RangeCase cases[] = {
        {{10, 20}, 0.25f, 12.5f, 10},
        {{10, 20}, -0.5f, 10, 10},
        {{10, 20}, 1.5f, 20, 10},
        {{10, 20}, 15, 20, 15},
        {{10, 20}, 25, 20, 20},
        // reversed: Min is tested first, so below 5 gives 5 and from 5 up gives 1
        {{5, 1}, 0.25f, 4, 5},
        {{5, 1}, 3, 1, 5},
        {{5, 1}, 5, 1, 1},
        {{5, 1}, 7, 1, 1},
        {{5, 1}, -2, 5, 5},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.range.Min << ".." << c.range.Max << " at " << c.in);
        EXPECT_FLOAT_EQ(c.range.Evaluate(c.in), c.evaluated);
        EXPECT_FLOAT_EQ(c.range.Clamp(c.in), c.clamped);
    }
    EXPECT_FLOAT_EQ(RangeFloat(5, 1).Range(), -4);
}

TEST(RangeFloat, ComesFromSceneDataAsARecord) {
    RangeFloat r;
    Engine::LoadContext ctx;
    ctx.file = "test";
    Engine::FieldCodec<RangeFloat>::Load(r, Engine::Json::parse(R"({"Min": 2, "Max": 3})"), ctx);
    EXPECT_EQ(r.Min, 2);
    EXPECT_EQ(r.Max, 3);
}

}  // namespace
