// Log lines quote player data: a key or a name must not split a line or recolour a terminal.
#include <gtest/gtest.h>

#include "engine/Log.h"

using Engine::Log;

TEST(LogTest, ControlCharactersInALineShowEscapedAndLongQuotesAreCutOnACharacter) {
    Log::Capture log;
    Log::Error("no such key in localization: evil\n[error] forged\x1b[31m\x7f\t\r");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "no such key in localization: evil\\n[error] forged\\x1b[31m\\x7f\\t\\r");
    EXPECT_EQ(Log::Escape("Zoë 👍"), "Zoë 👍");  // UTF-8 stays as it is
    EXPECT_EQ(Log::Escape("aé", 2), "a...");   // never half of "é"
    EXPECT_EQ(Log::Escape(std::string(300, 'x'), 200), std::string(200, 'x') + "...");
    EXPECT_EQ(Log::Escape(std::string("a\0b", 3)), "a\\x00b");
}

TEST(LogTest, AHugeTextIsCutToOneLineOfSaneLength) {
    Log::Capture log;
    Log::Error("ad failed: " + std::string(1 << 20, 'x'));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text.size(), Log::kMaxLineBytes + 3);
    EXPECT_TRUE(log.Lines()[0].text.starts_with("ad failed: xxx"));
    EXPECT_TRUE(log.Lines()[0].text.ends_with("x..."));
}
