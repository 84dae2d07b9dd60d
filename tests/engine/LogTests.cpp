// Log lines quote player data: a key or a name must not split a line or recolour a terminal.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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

// The page's console takes standard error's lines as they are (escaped, with their level),
// standard error then gets none, and switching standard error off silences the page's too.
TEST(LogTest, ASinkTakesStandardErrorsLinesUntilItIsRemoved) {
    static std::vector<std::pair<Engine::LogLevel, std::string>> taken;
    taken.clear();
    Log::SetStderrSink(
        [](Engine::LogLevel level, std::string_view text) { taken.emplace_back(level, text); });
    testing::internal::CaptureStderr();
    Log::Error("bad\nline");
    Log::Info("plain");
    Log::SetStderr(false);
    Log::Warning("silenced");
    Log::SetStderr(true);
    Log::SetStderrSink(nullptr);
    Log::Info("back on standard error");
    const std::string err = testing::internal::GetCapturedStderr();
    const std::vector<std::pair<Engine::LogLevel, std::string>> want = {
        {Engine::LogLevel::Error, "bad\\nline"}, {Engine::LogLevel::Info, "plain"}};
    EXPECT_EQ(taken, want);
    EXPECT_EQ(err, "back on standard error\n");
}
