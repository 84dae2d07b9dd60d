#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

class StreamChat;
class StreamsSettings;

// One way the result can be worded: the first whose money and hype the stream reached is shown.
struct StreamVerdict {
    std::int32_t MinMoney = 0;  // dollars the stream credits, hype bonus included
    std::int32_t MinHype = 0;
    std::string Key;  // the words, a key of the locale table

    static void Describe(Engine::RecordInfo<StreamVerdict>& r);
};

// The stream as something to play: chat lines to reply to and donation alerts to thank, both
// filling the hype meter; the hype earns a bonus on top of the stream's own pay when the result is
// collected, and the result's words follow how the stream went. A stream nobody touches ends
// with no hype and is paid exactly its own figures.
class StreamHype : public Engine::MonoBehaviour {
public:
    static inline std::int32_t Hype = 0;  // the running stream's hype, 0 to MaxHype

    // Scene data: how much a tap is worth and what full hype earns.
    std::int32_t MaxHype = 100;
    std::int32_t ReplyHype = 25;
    std::int32_t ThankHype = 20;
    float FollowerBonus = 0.5f;        // share of the stream's followers added at full hype
    float MoneyBonus = 0.5f;           // share of the stream's money added at full hype
    std::vector<float> AlertTimes;     // seconds into the stream when a donation alert comes
    float AlertSeconds = 3.0f;         // how long an alert waits for its thanks
    std::vector<std::string> Answers;  // what a chatter answers to a reply (locale keys)
    std::string HintKey;               // the chat heading until the first answer (locale key)
    std::string AlertKey;              // a donation alert (locale key)
    std::string ThanksKey;             // what a donor answers to a thanks (locale key)
    std::string BonusKey;              // the result's line on what the hype earned (locale key)
    std::string NoBonusKey;            // the same line after a stream nobody played (locale key)
    std::vector<StreamVerdict> Verdicts;

    StreamsSettings* Stream = nullptr;
    StreamChat* Chat = nullptr;
    std::vector<Engine::GameObject*> Lines;    // ChatLine0 (the chat's own line), then older ones
    std::vector<Engine::Text*> LineNicknames;  // of the older lines; line 0 is the chat's own
    std::vector<Engine::Text*> LineComments;
    std::vector<Engine::GameObject*> LineMarks;  // shown once a line is replied to
    Engine::Text* _answer = nullptr;
    Engine::Slider* HypeMeter = nullptr;
    Engine::GameObject* DonationAlert = nullptr;
    Engine::Text* _alertText = nullptr;
    Engine::Text* _resultHeading = nullptr;
    Engine::Text* _bonus = nullptr;

    void ReplyToLine(int line);
    void ThankDonation();
    // Collecting the result: the hype bonus on top of what the stream itself credited.
    void CreditHype();

    // What the hype adds to the stream's figures as they stand now.
    std::int32_t BonusFollowers() const;
    std::int32_t BonusMoney() const;

    static void Describe(Engine::TypeInfo<StreamHype>& t);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Line {
        std::int32_t nickname = -1;  // -1: no line here yet
        std::int32_t comment = 0;
        bool replied = false;
    };
    bool Live() const;
    void AddHype(std::int32_t amount);
    void TakeNewChatLine();
    void ShowLines();
    void ShowAlert();
    void ShowResult();
    std::int32_t Pick(std::int32_t salt, std::size_t count) const;
    const std::string& Nickname(std::int32_t index) const;

    std::vector<Line> _lines;
    std::int32_t _chatLinesSeen = -1;
    std::int32_t _streamNumber = 0;  // varies the donors from one stream to the next
    std::int32_t _alertIndex = -1;   // the alert on screen, or -1
    std::int32_t _alertDonor = 0;
    std::vector<bool> _alertDone;
    bool _credited = false;
    // What the result shows, so its texts are made only when they change.
    std::int32_t _shownBonusFollowers = -1;
    std::int32_t _shownBonusMoney = -1;
    std::string _shownLanguage;
    std::array<char, 256> _buffer{};  // the texts are made here: a stream allocates nothing
};
