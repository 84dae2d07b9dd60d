#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Text.h"

// The stream's chat: one line, a random viewer with a random comment, replaced every 5 seconds
// while the chat is on screen.
class StreamChat : public Engine::MonoBehaviour {
public:
    static constexpr float LineSeconds = 5.0f;
    static constexpr std::int32_t NicknameDraw = 19;  // the first 19 nicknames take part
    static constexpr std::int32_t CommentDraw = 16;   // the first 16 comments take part

    std::vector<std::string> FollowerNickname;  // scene data
    std::vector<std::string> Comment;           // scene data

    Engine::Text* _followers = nullptr;
    Engine::Text* _comment = nullptr;

    void NewComment();

    std::int32_t ShownNickname() const { return Random1; }
    std::int32_t ShownComment() const { return Random2; }
    // How many lines the chat has posted, so a line that comes twice still counts as new.
    std::int32_t LinesShown() const { return _linesShown; }

    static void Describe(Engine::TypeInfo<StreamChat>& t);

protected:
    void Start() override;
    void Update() override;

private:
    static void Reserve(Engine::Text& label, std::size_t bytes);
    std::int32_t Random1 = 0;
    std::int32_t Random2 = 0;
    float Timer = 0;
    std::int32_t _linesShown = 0;
};
