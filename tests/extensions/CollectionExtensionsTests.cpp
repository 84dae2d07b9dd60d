#include "extensions/CollectionExtensions.h"

#include <gtest/gtest.h>

#include <list>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "engine/TypeRegistry.h"
#include "extensions/RandomUtils.h"

namespace {
using namespace Game::Scripts::Extensions;
using Game::Scripts::Utils::RandomUtils;
using Ints = std::vector<int>;

class CollectionExtensions : public ::testing::Test {
protected:
    void SetUp() override { Engine::Random::InitState(7); }
};

TEST_F(CollectionExtensions, RandomPicksReachEveryElementAndNothingBeyond) {
    const Ints three{10, 20, 30};
    const std::set<std::string> names{"a", "b", "c"};
    std::set<int> indices, picked;
    std::set<std::string> elements;
    for (int i = 0; i < 300; ++i) {
        indices.insert(GetRandomIndex(three));
        picked.insert(GetRandom(three));
        elements.insert(GetRandomElement(names));
    }
    EXPECT_EQ(indices, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(picked, (std::set<int>{10, 20, 30}));
    EXPECT_EQ(elements, names);
    EXPECT_EQ(GetRandomIndex(Ints{}), 0);
}

TEST_F(CollectionExtensions, PickingFromAnEmptyCollectionIsRefused) {
    EXPECT_THROW(GetRandom(Ints{}), std::out_of_range);
    EXPECT_THROW(GetRandomElement(std::list<int>{}), std::out_of_range);
}

TEST_F(CollectionExtensions, AddAndRemoveChain) {
    Ints list{1, 2, 1};
    EXPECT_EQ(&RemoveR(AddR(list, 3), 1), &list);
    EXPECT_EQ(list, (Ints{2, 1, 3}));  // only the first 1 went
    RemoveR(list, 9);
    EXPECT_EQ(list, (Ints{2, 1, 3}));
}

TEST_F(CollectionExtensions, KeyLookupTakesTheFirstPairWithTheKey) {
    using P = Pair<std::string, int>;
    const std::vector<P> pairs{{"a", 1}, {"b", 2}, {"a", 3}};
    EXPECT_EQ(GetValue(pairs, "a"), 1);
    EXPECT_EQ(GetValue(pairs, "b"), 2);
    EXPECT_EQ(GetValue(pairs, "z"), 0);
    EXPECT_TRUE(HasValue(pairs, "a"));
    EXPECT_FALSE(HasValue(pairs, "z"));

    int result = 42;
    EXPECT_TRUE(TryGetValue(pairs, "a", result));
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(TryGetValue(pairs, "z", result));
    EXPECT_EQ(result, 0);  // reset to the default, not left as it was
}

enum class Mood { Calm, Happy };

TEST_F(CollectionExtensions, JoiningPutsTheSeparatorAfterEveryElement) {
    EXPECT_EQ(ToStringJoin(Ints{1, 2, 3}, ", "), "1, 2, 3, ");
    EXPECT_EQ(ToStringJoin(std::vector<std::string>{"x"}, ";"), "x;");
    EXPECT_EQ(ToStringJoin(Ints{}, ", "), "");
    EXPECT_EQ(ToStringJoin(Ints{1, 2}, "|", [](int v) { return std::to_string(v * 10); }), "10|20|");
    EXPECT_EQ(ToStringJoin(std::vector<const char*>{"a", nullptr, "b"}, ","),
              "a,,b,");  // empty is empty text
    EXPECT_EQ(ToStringJoin(std::vector<float>{0.1f, 2.0f}, " "), "0.1 2 ");
    EXPECT_EQ(ToStringJoin(std::vector<bool>{true, false}, " "), "True False ");
    Engine::TypeRegistry::RegisterEnum<Mood>("Mood", {{"Calm", Mood::Calm}, {"Happy", Mood::Happy}});
    EXPECT_EQ(ToStringJoin(std::vector<Mood>{Mood::Happy}, ""), "Happy");
}

TEST_F(CollectionExtensions, MargeArrayInItsThreeForms) {
    EXPECT_EQ(MargeArray(Ints{1, 2}, Ints{3, 4, 5}), (Ints{1, 2, 3, 4, 5}));
    EXPECT_EQ(MargeArray(Ints{1, 2}, Ints{3, 4, 5}, 1), (Ints{1, 2, 3}));
    EXPECT_EQ(MargeArray(Ints{1, 2}, Ints{3, 4, 5}, 0), (Ints{1, 2}));

    Ints target{1, 2, 0, 0};
    Ints& out = MargeArray(target, Ints{7, 8}, 2, 2);
    EXPECT_EQ(&out, &target);  // in place, no new array
    EXPECT_EQ(target, (Ints{1, 2, 7, 8}));

    Ints self{1, 2, 3, 0};
    MargeArray(self, self, 1, 3);  // overlapping: as if through a copy
    EXPECT_EQ(self, (Ints{1, 1, 2, 3}));
}

TEST_F(CollectionExtensions, MargeArrayRefusesLengthsPastAnArraysEndAndCopiesNothing) {
    struct Case {
        int length1, length2;
    };
    const Case inPlace[] = {{0, 3}, {3, 2}, {4, 1}, {5, 0}, {-1, 1}, {1, -1}};
    for (const Case& c : inPlace) {
        SCOPED_TRACE(testing::Message() << c.length1 << ", " << c.length2);
        Ints target{1, 2, 0, 0};
        EXPECT_THROW(MargeArray(target, Ints{7, 8}, c.length1, c.length2), std::invalid_argument);
        EXPECT_EQ(target, (Ints{1, 2, 0, 0}));
    }
    EXPECT_THROW(MargeArray(Ints{1}, Ints{3, 4}, 3), std::invalid_argument);
    EXPECT_THROW(MargeArray(Ints{1}, Ints{3, 4}, -1), std::invalid_argument);
}

enum class Sparse { Low = 1, Mid = 5, High = 9 };

TEST_F(CollectionExtensions, GetRandomEnumDrawsOnlyTheDeclaredConstants) {
    Engine::TypeRegistry::RegisterEnum<Sparse>(
        "Sparse", {{"Low", Sparse::Low}, {"Mid", Sparse::Mid}, {"High", Sparse::High}});
    std::set<Sparse> seen;
    for (int i = 0; i < 200; ++i) seen.insert(RandomUtils::GetRandomEnum<Sparse>());
    EXPECT_EQ(seen, (std::set<Sparse>{Sparse::Low, Sparse::Mid, Sparse::High}));

    enum class Unlisted { A };
    EXPECT_THROW(RandomUtils::GetRandomEnum<Unlisted>(), std::logic_error);
}

}  // namespace
