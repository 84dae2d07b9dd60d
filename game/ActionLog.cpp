#include "game/ActionLog.h"

#include <string>

#include "engine/Time.h"
#include "game/GameText.h"
#include "game/TapFeedback.h"

namespace {
const GameText::Key kTiredToStream{"log.tired_to_stream"};
const GameText::Key kNoMoney{"log.no_money"};
const GameText::Key kTiredToWork{"log.tired_to_work"};
}  // namespace

void ActionLog::Awake() { _instance = this; }

void ActionLog::Dismiss() {
    Code = 0;
    if (ActionLog* log = _instance.Get()) {
        log->_shown = 0;
        if (log->Log) log->Log->SetActive(false);
    }
}

void ActionLog::Start() {
    Code = 0;
    _shown = 0;
}

void ActionLog::Show(const GameText::Key& key, const char* english, float seconds) {
    // Each message keeps its own time from the frame it appears: a repeat while it shows does
    // not lengthen it, and nothing left over from an earlier message cuts it short.
    if (_shown != Code) {
        _shown = Code;
        _hideAt = Engine::Time::TimeSinceStart() + seconds;
        // The refusal replaces whatever note the last tap left, and stands where it hides nothing.
        if (TapFeedback* feedback = TapFeedback::Instance()) {
            feedback->HideNote();
            if (Log) feedback->PlaceNote(*Log);
        }
    }
    if (Log) Log->SetActive(true);
    if (_log) _log->SetText(GameText::Get(key, english));
}

void ActionLog::Update() {
    if (_shown != 0 && _shown == Code && Engine::Time::TimeSinceStart() >= _hideAt) CloseLog();
    if (Code == 1) Show(kTiredToStream, TiredToStream, 5.0f);
    if (Code == 2) Show(kNoMoney, NoMoney, 3.0f);
    if (Code == 3) Show(kTiredToWork, TiredToWork, 3.0f);
    if (Code == 0 || Code >= 4 || Code < 0) {
        _shown = 0;
        if (Log) Log->SetActive(false);
    }
}

void ActionLog::CloseLog() {
    Code = 0;
    _shown = 0;
}

void ActionLog::Describe(Engine::TypeInfo<ActionLog>& t) {
    t.Field("Log", &ActionLog::Log)
        .Field("_log", &ActionLog::_log)
        .Operation("CloseLog", &ActionLog::CloseLog)
        .Static("Code", &Code);
}
