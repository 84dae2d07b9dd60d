#include <gtest/gtest.h>

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

namespace Engine::Testing {
namespace {

constexpr const char* kField = R"(
    {"name":"Name","rect":{"size":[600,120]},
     "components":[{"type":"Image"},{"type":"InputField","characterLimit":5,"textComponent":"NameText",
                    "placeholder":"Hint","onEndEdit":[{"target":"Probe","op":"Hit"}]}],
     "children":[{"name":"NameText","rect":{"stretch":true},"components":[{"type":"Text"}]},
                 {"name":"Hint","rect":{"stretch":true},"components":[{"type":"Text","text":"Your channel"}]}]},
    {"name":"Elsewhere","rect":{"anchorMin":[0,0],"anchorMax":[0,0],"pivot":[0,0],"size":[100,100]},
     "components":[{"type":"Image"}]})";

class Typing : public ::testing::Test {
protected:
    UiWorld world{kField};
    InputField& field = world.Get<InputField>("Name");
    void Type(const std::string& s) {
        world.Platform().QueueText(s);
        world.RunFrames(1);
    }
    void Key(Engine::Key k) {
        world.Platform().QueueKey(k);
        world.RunFrames(1);
    }
};

TEST_F(Typing, NeedsATapFirstAndThenEditsCharactersNotBytes) {
    Type("ab");
    EXPECT_EQ(field.text(), "");  // no keyboard yet
    world.Tap({540, 960});
    ASSERT_TRUE(field.IsFocused());
    Type("é");
    Type("日本");
    EXPECT_EQ(field.text(), "é日本");
    EXPECT_EQ(field.Length(), 3u);
    Key(Key::Backspace);
    EXPECT_EQ(field.text(), "é日");
    EXPECT_EQ(field.Caret(), field.text().size());
    Type("👍xyz");  // room for three more: the rest is dropped
    EXPECT_EQ(field.text(), "é日👍xy");
    Key(Key::Backspace);
    Key(Key::Backspace);
    EXPECT_EQ(field.text(), "é日👍");
    // The label shows exactly what was typed, the hint only while empty and idle.
    world.RunFrames(1);
    EXPECT_EQ(world.Get<Text>("NameText").text(), "é日👍");
    EXPECT_FALSE(world.Get<Text>("Hint").Enabled());
}

TEST_F(Typing, BrokenBytesAndControlCharactersNeverReachTheText) {
    field.ActivateInputField();
    Type(std::string("a\xff\n\x01") + "\xe6\x97");  // a stray byte, a newline, a control, a cut-off character
    EXPECT_EQ(field.text(), "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(field.Length(), 4u);
    field.SetText("<b>toolong</b>");
    EXPECT_EQ(field.text(), "<b>to");
}

TEST_F(Typing, BackspaceOnAnEmptyFieldAndEnterEndTheEditSafely) {
    world.Tap({540, 960});
    Key(Key::Backspace);
    EXPECT_EQ(field.text(), "");
    Type("ok");
    Key(Key::Enter);
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(UiProbe::Calls, 1);  // the end-of-edit list ran once
    Type("more");
    EXPECT_EQ(field.text(), "ok");
}

TEST_F(Typing, ATapElsewhereTakesTheKeyboardAway) {
    world.Tap({540, 960});
    world.Tap({50, 50});
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(UiProbe::Calls, 1);
    world.RunFrames(1);
    EXPECT_TRUE(world.Get<Text>("Hint").Enabled());
}

}  // namespace
}  // namespace Engine::Testing
