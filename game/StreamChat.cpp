#include "game/StreamChat.h"

#include <algorithm>
#include <string>

#include "engine/Random.h"
#include "engine/Time.h"
#include "game/GameText.h"

void StreamChat::Start() {
    // The labels get room for the longest name and line of the chat before the first one shows,
    // so a longer line coming in later allocates nothing in the middle of a stream.
    std::size_t longest = 0;
    for (const std::string& name : FollowerNickname) longest = std::max(longest, name.size());
    if (_followers) Reserve(*_followers, longest);
    longest = 0;
    for (const std::string& comment : Comment)
        longest = std::max(longest, GameText::Get(comment, comment).size());
    if (_comment) Reserve(*_comment, longest);
    NewComment();
}

void StreamChat::Reserve(Engine::Text& label, std::size_t bytes) {
    if (label.text().capacity() >= bytes) return;
    label.SetLiteralText(std::string(bytes, ' '));
    label.SetLiteralText("");
}

void StreamChat::NewComment() {
    Random1 = Engine::Random::Range(0, NicknameDraw);
    Random2 = Engine::Random::Range(0, CommentDraw);
    ++_linesShown;
    // Viewers write what they like: their names and words are shown as they are.
    if (_followers) _followers->SetLiteralText(FollowerNickname[static_cast<std::size_t>(Random1)]);
    // A comment of the scene is a key of the table where it has one, so viewers chat in the
    // player's language; one without a row is shown as written.
    if (_comment) {
        const std::string& comment = Comment[static_cast<std::size_t>(Random2)];
        _comment->SetLiteralText(GameText::Get(comment, comment));
    }
}

void StreamChat::Update() {
    // Frame updates stop while the chat is hidden, so the timer pauses with it.
    if (Timer >= LineSeconds) {
        NewComment();
        Timer = 0;
    } else {
        Timer += Engine::Time::DeltaTime();
    }
}

void StreamChat::Describe(Engine::TypeInfo<StreamChat>& t) {
    t.Field("FollowerNickname", &StreamChat::FollowerNickname, NicknameDraw)
        .Field("Comment", &StreamChat::Comment, CommentDraw)
        .Field("Random1", &StreamChat::Random1)
        .Field("Random2", &StreamChat::Random2)
        .Field("Timer", &StreamChat::Timer)
        .Field("_followers", &StreamChat::_followers)
        .Field("_comment", &StreamChat::_comment)
        .Operation("NewComment", &StreamChat::NewComment);
}
