// Outside links and the app's focus, as the platform reports them.
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Log.h"
#include "tests/support/World.h"

using namespace Engine;
using Engine::Testing::World;

namespace {

TEST(ApplicationTest, OnlyWebAddressesAreOpened) {
    World w;
    struct Case {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://example.com/streamer?ref=menu", true},
        {"http://example.com", true},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--flag", false},
        {"ftp://example.com", false},
        {"", false},
    };
    Log::Capture log;
    std::size_t opened = 0;
    for (const auto& c : cases) {
        Application::OpenURL(c.url);
        opened += c.opened;
        EXPECT_EQ(w.Platform().OpenedUrls().size(), opened) << c.url;
        if (c.opened) {
            EXPECT_EQ(w.Platform().OpenedUrls().back(), c.url);
        }
    }
    EXPECT_EQ(log.Errors().size(), 7u);
}

TEST(ApplicationTest, MovingToTheBackgroundCommitsTheStoreAndTellsListeners) {
    World w;
    std::vector<bool> heard;
    int second = 0;
    const int first = Application::AddFocusListener([&](bool f) {
        heard.push_back(f);
        Application::RemoveFocusListener(second);  // a listener leaving mid-call is still told this once
    });
    second = Application::AddFocusListener([&](bool f) { heard.push_back(!f); });
    w.Prefs().SetInt("Money", 5);
    Application::FeedFocus(false);
    EXPECT_FALSE(w.Prefs().HasChanges());
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    Application::FeedFocus(false);  // no change, no news
    Application::FeedFocus(true);
    EXPECT_EQ(heard, (std::vector<bool>{false, true, true}));
    Application::RemoveFocusListener(first);
}

}  // namespace
