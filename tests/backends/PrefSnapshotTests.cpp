// The page's saved snapshot: what reads, what is set aside, and that nothing throws.
#include <gtest/gtest.h>

#include <string>

#include "backends/web/PrefSnapshot.h"

using namespace Engine;
using namespace Engine::Web;

namespace {

// Checks that saved values come through encoding and decoding unchanged, and that decoding reports
// bad input in its result. Snapshot wraps raw members in a valid envelope, so a test can spoil
// single values while the whole stays readable. DecodeSnapshot then answers at two levels:
// readable for the envelope, and values against unreadable entries within it.
std::string Snapshot(const std::string& values) {
    return R"({"format":"streamer-career prefs 1","values":{)" + values + "}}";
}

TEST(PrefSnapshot, ThePlayersBytesRoundTrip) {
    PrefMap values;
    // Written as a subtraction because 2147483648 does not fit an int literal.
    values["Money"] = PrefSlot{-2147483647 - 1};
    // The explicit lengths matter: built from a bare literal, a string would end at its first NUL.
    values[std::string("k\0\xff", 3)] = PrefSlot{std::string("Zo\xc3\xab \xf0\x9f\x8e\xae\0\xfe", 10)};
    values["Empty"] = PrefSlot{std::string()};
    const DecodedSnapshot back = DecodeSnapshot(EncodeSnapshot(values));
    ASSERT_TRUE(back.readable);
    EXPECT_TRUE(back.unreadable.empty());
    ASSERT_EQ(back.values.size(), values.size());
    for (const auto& [k, slot] : values) EXPECT_EQ(back.values.at(k).value, slot.value);
}

TEST(PrefSnapshot, WhatDoesNotReadIsSetAsideAndTheRestLoads) {
    struct Case {
        const char* text;
        bool readable;
        std::size_t values, unreadable;
    } cases[] = {
        {"not a save {", false, 0, 0},
        {R"({"format":5,"values":{}})", false, 0, 0},  // another kind of format field: no throw
        {R"({"format":"streamer-career prefs 2","values":{}})", false, 0, 0},
        {R"({"format":"streamer-career prefs 1","values":[]})", false, 0, 0},
        // Out of range, whatever sign the number is read with, is not a value of ours.
        {nullptr, true, 2, 3},
    };
    // Day and Money sit at the two ends of int and load. Over is one past the top, Big is 2^64 -
    // 1, and g is no hex digit, so three entries are set aside.
    const std::string mixed = Snapshot(R"("Day":{"int":-2147483648},"Money":{"int":2147483647},)"
                                       R"("Big":{"int":18446744073709551615},"Over":{"int":2147483648},)"
                                       R"("Hex":{"string":{"hex":"0g"}})");
    for (const Case& c : cases) {
        // A null text selects the mixed snapshot.
        const std::string text = c.text ? c.text : mixed;
        const DecodedSnapshot d = DecodeSnapshot(text);
        EXPECT_EQ(d.readable, c.readable) << text;
        EXPECT_EQ(d.values.size(), c.values) << text;
        EXPECT_EQ(d.unreadableKeys.size(), c.unreadable) << text;
    }
    const DecodedSnapshot d = DecodeSnapshot(mixed);
    EXPECT_EQ(d.values.at("Day").value, PrefValue(-2147483647 - 1));
    EXPECT_EQ(d.values.at("Money").value, PrefValue(2147483647));
    EXPECT_FALSE(d.values.count("Big"));  // not read as -1
    EXPECT_NE(d.unreadable.find("18446744073709551615"), std::string::npos);
}

}  // namespace
