#include "game/StreamHype.h"
#include "game/CareerStats.h"
#include "game/DayPlanner.h"

#include <algorithm>

#include "game/GameMath.h"
#include "game/GameText.h"
#include "game/Main.h"
#include "game/NumberFormat.h"
#include "game/SceneObjects.h"
#include "game/StreamChat.h"
#include "game/StreamsSettings.h"
#include "lib/localization/LocalizationManager.h"

using SceneObjects::SetActive;

using KestovaLib::Scripts::Localization::LocalizationManager;

namespace {
const std::string kNoName;
}  // namespace

void StreamVerdict::Describe(Engine::RecordInfo<StreamVerdict>& r) {
    r.Field("MinMoney", &StreamVerdict::MinMoney)
        .Field("MinHype", &StreamVerdict::MinHype)
        .Field("Key", &StreamVerdict::Key);
}

// The labels this writes during a stream get their room once, so no text of a stream allocates.
void StreamHype::Awake() {
    const std::string room(_buffer.size(), ' ');
    auto warm = [&](Engine::Text* label) {
        if (!label) return;
        label->SetText(room);
        label->SetText("");
    };
    for (std::size_t i = 1; i < LineNicknames.size(); ++i) warm(LineNicknames[i]);
    for (std::size_t i = 1; i < LineComments.size(); ++i) warm(LineComments[i]);
    for (Engine::Text* label : {_answer, _alertText, _resultHeading, _bonus}) warm(label);
}

// The phone comes up with every stream: a new stream starts cold, with no lines of its own yet.
void StreamHype::OnEnable() {
    Hype = 0;
    _credited = false;
    ++_streamNumber;
    _lines.assign(Lines.size(), Line{});
    _chatLinesSeen = -1;
    _alertIndex = -1;
    _alertDone.assign(AlertTimes.size(), false);
    _shownBonusFollowers = -1;
    _shownBonusMoney = -1;
    if (_answer) _answer->SetText(GameText::Get(HintKey, ""));
}

// The phone goes away with the stream: its lines, marks and alert go with it, so the next stream
// comes up clean without switching anything off while the phone itself is coming up.
void StreamHype::OnDisable() {
    SetActive(DonationAlert, false);
    for (Engine::GameObject* mark : LineMarks) SetActive(mark, false);
    for (std::size_t i = 1; i < Lines.size(); ++i) SetActive(Lines[i], false);
}

bool StreamHype::Live() const {
    return Stream && Stream->VideoTime <= StreamsSettings::StreamSeconds && !_credited;
}

void StreamHype::Update() {
    TakeNewChatLine();
    ShowAlert();
    if (HypeMeter) HypeMeter->SetValue(static_cast<float>(Hype));
    ShowResult();
}

// The chat's own line is line 0; when the chat posts a new one, the lines before it move down.
void StreamHype::TakeNewChatLine() {
    if (!Chat || _lines.empty()) return;
    const std::int32_t posted = Chat->LinesShown();
    if (posted == _chatLinesSeen) return;
    const bool first = _chatLinesSeen < 0;
    _chatLinesSeen = posted;
    if (!first && Live()) {
        for (std::size_t i = _lines.size() - 1; i > 0; --i) _lines[i] = _lines[i - 1];
    }
    _lines[0] = Line{Chat->ShownNickname(), Chat->ShownComment(), false};
    ShowLines();
}

void StreamHype::ShowLines() {
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        const Line line = i < _lines.size() ? _lines[i] : Line{};
        // Line 0 is always the chat's; an older line shows once there is one.
        if (i > 0) SetActive(Lines[i], line.nickname >= 0);
        if (i < LineMarks.size()) SetActive(LineMarks[i], line.replied);
        if (i == 0 || line.nickname < 0 || !Chat) continue;
        if (i < LineNicknames.size() && LineNicknames[i])
            LineNicknames[i]->SetLiteralText(Nickname(line.nickname));
        if (i < LineComments.size() && LineComments[i] &&
            static_cast<std::size_t>(line.comment) < Chat->Comment.size()) {
            const std::string& comment = Chat->Comment[static_cast<std::size_t>(line.comment)];
            LineComments[i]->SetLiteralText(GameText::Get(comment, comment));
        }
    }
}

void StreamHype::ReplyToLine(int line) {
    if (!Live() || line < 0 || static_cast<std::size_t>(line) >= _lines.size()) return;
    Line& l = _lines[static_cast<std::size_t>(line)];
    if (l.nickname < 0 || l.replied) return;  // each line is answered once
    l.replied = true;
    AddHype(ReplyHype);
    if (_answer && !Answers.empty()) {
        const std::string& key = Answers[static_cast<std::size_t>(Pick(line, Answers.size()))];
        _answer->SetLiteralText(GameText::Format(GameText::Get(key, key), {Nickname(l.nickname)}, _buffer));
    }
    ShowLines();
}

// Alerts come at their times in the stream and wait a moment for their thanks.
void StreamHype::ShowAlert() {
    if (!Stream || !DonationAlert) return;
    const float t = Stream->VideoTime;
    if (_alertIndex >= 0) {
        const float from = AlertTimes[static_cast<std::size_t>(_alertIndex)];
        if (!Live() || t > from + AlertSeconds) {
            _alertDone[static_cast<std::size_t>(_alertIndex)] = true;  // missed: it does not come back
            _alertIndex = -1;
            SetActive(DonationAlert, false);
        }
        return;
    }
    if (!Live()) return;
    for (std::size_t i = 0; i < AlertTimes.size(); ++i) {
        if (_alertDone[i] || t < AlertTimes[i] || t > AlertTimes[i] + AlertSeconds) continue;
        _alertIndex = static_cast<std::int32_t>(i);
        _alertDonor = Pick(100 + static_cast<std::int32_t>(i), Chat ? Chat->FollowerNickname.size() : 0);
        if (_alertText)
            _alertText->SetLiteralText(
                GameText::Format(GameText::Get(AlertKey, AlertKey), {Nickname(_alertDonor)}, _buffer));
        SetActive(DonationAlert, true);
        return;
    }
}

void StreamHype::ThankDonation() {
    if (_alertIndex < 0 || !Live()) return;
    _alertDone[static_cast<std::size_t>(_alertIndex)] = true;
    _alertIndex = -1;
    SetActive(DonationAlert, false);
    AddHype(ThankHype);
    if (_answer && !ThanksKey.empty())
        _answer->SetLiteralText(
            GameText::Format(GameText::Get(ThanksKey, ThanksKey), {Nickname(_alertDonor)}, _buffer));
}

void StreamHype::AddHype(std::int32_t amount) { Hype = std::clamp(GameMath::Add(Hype, amount), 0, MaxHype); }

std::int32_t StreamHype::BonusFollowers() const {
    if (!Stream || MaxHype <= 0) return 0;
    const double share = static_cast<double>(FollowerBonus) * Hype / MaxHype;
    return GameMath::ToInt(GameMath::ToInt(Stream->FollowersPlus) * share);
}

std::int32_t StreamHype::BonusMoney() const {
    if (!Stream || MaxHype <= 0) return 0;
    const double share = static_cast<double>(MoneyBonus) * Hype / MaxHype;
    return GameMath::ToInt(GameMath::ToInt(Stream->StreamIncome) * share);
}

void StreamHype::CreditHype() {
    // Once per stream, and only for a stream that came to its result or was closed while live.
    if (_credited || !Stream) return;
    _credited = true;
    const std::int32_t followers = BonusFollowers();
    const std::int32_t money = BonusMoney();
    CareerStats::CountStream(GameMath::Add(GameMath::ToInt(Stream->StreamIncome), money),
                             GameMath::Add(GameMath::ToInt(Stream->FollowersPlus), followers), Hype);
    if (followers == 0 && money == 0) return;  // an untouched stream is paid its own figures only
    Main::Followers = GameMath::Add(Main::Followers, followers);
    Main::Money = GameMath::Add(Main::Money, money);
    CareerStats::Earn(MoneySource::Streams, money);
    DayPlanner::CountIncome(money);
    Main::SaveProgress();
}

// The result's words and the hype's share, remade only when the figures or the language change.
void StreamHype::ShowResult() {
    // Only once the result is up: its figures stay put from then on.
    if (!Stream || _credited || Stream->VideoTime <= StreamsSettings::StreamSeconds) return;
    const std::int32_t followers = BonusFollowers();
    const std::int32_t money = BonusMoney();
    const std::string& language = LocalizationManager::CurrentLanguage();
    if (followers == _shownBonusFollowers && money == _shownBonusMoney && language == _shownLanguage) return;
    _shownBonusFollowers = followers;
    _shownBonusMoney = money;
    _shownLanguage = language;
    if (_resultHeading) {
        const std::int32_t paid = GameMath::Add(GameMath::ToInt(Stream->StreamIncome), money);
        for (const StreamVerdict& v : Verdicts) {
            if (paid < v.MinMoney || Hype < v.MinHype) continue;
            _resultHeading->SetText(GameText::Get(v.Key, v.Key));
            break;
        }
    }
    if (_bonus) {
        NumberFormat::Buffer hype, gained, dollars;
        _bonus->SetText(
            Hype > 0
                ? GameText::Format(GameText::Get(BonusKey, BonusKey),
                                   {NumberFormat::Plain(Hype, hype), NumberFormat::Plain(followers, gained),
                                    NumberFormat::Dollars(static_cast<long long>(money), dollars)},
                                   _buffer)
                : GameText::Get(NoBonusKey, NoBonusKey));
    }
}

// Which viewer takes part: varied by the stream and the moment, drawn without the game's random
// source, so a stream's audience and chat come out the same whether or not the player plays along.
std::int32_t StreamHype::Pick(std::int32_t salt, std::size_t count) const {
    if (count == 0) return 0;
    std::uint32_t h =
        static_cast<std::uint32_t>(_streamNumber) * 2654435761u ^ static_cast<std::uint32_t>(salt) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return static_cast<std::int32_t>(h % count);
}

const std::string& StreamHype::Nickname(std::int32_t index) const {
    if (!Chat || index < 0 || static_cast<std::size_t>(index) >= Chat->FollowerNickname.size())
        return kNoName;
    return Chat->FollowerNickname[static_cast<std::size_t>(index)];
}

void StreamHype::Describe(Engine::TypeInfo<StreamHype>& t) {
    t.Field("MaxHype", &StreamHype::MaxHype)
        .Field("ReplyHype", &StreamHype::ReplyHype)
        .Field("ThankHype", &StreamHype::ThankHype)
        .Field("FollowerBonus", &StreamHype::FollowerBonus)
        .Field("MoneyBonus", &StreamHype::MoneyBonus)
        .Field("AlertTimes", &StreamHype::AlertTimes)
        .Field("AlertSeconds", &StreamHype::AlertSeconds)
        .Field("Answers", &StreamHype::Answers, 1)
        .Field("HintKey", &StreamHype::HintKey)
        .Field("AlertKey", &StreamHype::AlertKey)
        .Field("ThanksKey", &StreamHype::ThanksKey)
        .Field("BonusKey", &StreamHype::BonusKey)
        .Field("NoBonusKey", &StreamHype::NoBonusKey)
        .Field("Verdicts", &StreamHype::Verdicts, 1)
        .Field("Stream", &StreamHype::Stream)
        .Field("Chat", &StreamHype::Chat)
        .Field("Lines", &StreamHype::Lines, 1)
        .Field("LineNicknames", &StreamHype::LineNicknames)
        .Field("LineComments", &StreamHype::LineComments)
        .Field("LineMarks", &StreamHype::LineMarks)
        .Field("_answer", &StreamHype::_answer)
        .Field("HypeMeter", &StreamHype::HypeMeter)
        .Field("DonationAlert", &StreamHype::DonationAlert)
        .Field("_alertText", &StreamHype::_alertText)
        .Field("_resultHeading", &StreamHype::_resultHeading)
        .Field("_bonus", &StreamHype::_bonus)
        .Operation("ReplyToLine", &StreamHype::ReplyToLine)
        .Operation("ThankDonation", &StreamHype::ThankDonation)
        .Operation("CreditHype", &StreamHype::CreditHype)
        .Static("Hype", &Hype);
}
