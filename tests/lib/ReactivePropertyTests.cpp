#include "lib/utils/ReactiveProperty.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using KestovaLib::Utils::ReactiveProperty;

// The ads manager's "is a full-screen ad showing" flag: only real changes are told.
TEST(ReactiveProperty, FiresOnlyOnARealChangeWithTheNewValue) {
    struct Step {
        bool set;
        std::vector<bool> heard;
    };
    const std::vector<Step> steps = {{false, {}}, {true, {true}}, {true, {}}, {false, {false}}};
    ReactiveProperty<bool> showing(false);
    std::vector<bool> heard;
    showing.OnChanged.Subscribe([&](bool v) {
        EXPECT_EQ(showing.Value(), v);  // stored before anyone hears of it
        heard.push_back(v);
    });
    for (const Step& s : steps) {
        heard.clear();
        showing.SetValue(s.set);
        EXPECT_EQ(heard, s.heard) << "set to " << s.set;
        EXPECT_EQ(showing.Value(), s.set);
    }
}

TEST(ReactiveProperty, SubscribersHearInOrderEvenWhenOneSetsTheValueBack) {
    ReactiveProperty<int> level(0);
    std::vector<std::string> heard;
    level.OnChanged.Subscribe([&](int v) {
        heard.push_back("first" + std::to_string(v));
        if (v == 1) level.SetValue(0);  // nested change: its own round, then this one goes on
    });
    level.OnChanged.Subscribe([&](int v) { heard.push_back("second" + std::to_string(v)); });
    level.SetValue(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"first1", "first0", "second0", "second1"}));
    EXPECT_EQ(level.Value(), 0);
}

TEST(ReactiveProperty, StoresWithoutSubscribersAndTheConstructorFiresNothing) {
    ReactiveProperty<std::string> name("a");
    name.SetValue("b");
    EXPECT_EQ(name.Value(), "b");
    int calls = 0;
    name.OnChanged.Subscribe([&](const std::string&) { ++calls; });
    name.SetValue("b");
    EXPECT_EQ(calls, 0);
}

}  // namespace
