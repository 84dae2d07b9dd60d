#include "game/ActionLog.h"

void ActionLog::Start() { Code = 0; }

void ActionLog::Show(const char* text, float seconds) {
    if (Log) Log->SetActive(true);
    if (_log) _log->SetText(text);
    Invoke("CloseLog", seconds);
}

void ActionLog::Update() {
    // The code is read afresh before each test, as a handler may change it between them.
    if (Code == 1) Show(TiredToStream, 5.0f);
    if (Code == 2) Show(NoMoney, 3.0f);
    if (Code == 3) Show(TiredToWork, 3.0f);
    if ((Code == 0 || Code >= 4) && Log) Log->SetActive(false);
}

void ActionLog::CloseLog() { Code = 0; }

void ActionLog::Describe(Engine::TypeInfo<ActionLog>& t) {
    t.Field("Log", &ActionLog::Log)
        .Field("_log", &ActionLog::_log)
        .Operation("CloseLog", &ActionLog::CloseLog)
        .Static("Code", &Code);
}
