#include "engine/Log.h"

#include <cstdio>
#include <mutex>

namespace Engine {
namespace {
// Simulated services may log from their own threads, so the sinks are guarded.
std::mutex g_mutex;
bool g_stderr = true;
std::deque<LogLine> g_ring;
Log::Capture* g_capture = nullptr;
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(g_mutex);
    if (g_stderr) {
        std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "[error] " : "", static_cast<int>(text.size()),
                     text.data());
    }
    if (g_ring.size() == kRingSize) g_ring.pop_front();
    g_ring.push_back({level, std::string(text)});
    for (Capture* c = g_capture; c; c = c->_outer) c->_lines.push_back({level, std::string(text)});
}

void Log::SetStderr(bool on) {
    std::lock_guard lock(g_mutex);
    g_stderr = on;
}

std::vector<LogLine> Log::Drain() {
    std::lock_guard lock(g_mutex);
    std::vector<LogLine> out(g_ring.begin(), g_ring.end());
    g_ring.clear();
    return out;
}

Log::Capture::Capture() {
    std::lock_guard lock(g_mutex);
    _outer = g_capture;
    g_capture = this;
}

Log::Capture::~Capture() {
    std::lock_guard lock(g_mutex);
    // Captures are scoped, so the innermost one always ends first.
    g_capture = _outer;
}

std::vector<std::string> Log::Capture::Errors() const {
    std::vector<std::string> out;
    for (const auto& l : _lines)
        if (l.level == LogLevel::Error) out.push_back(l.text);
    return out;
}

std::vector<std::string> Log::Capture::Infos() const {
    std::vector<std::string> out;
    for (const auto& l : _lines)
        if (l.level == LogLevel::Info) out.push_back(l.text);
    return out;
}

bool Log::Capture::Contains(std::string_view text) const {
    for (const auto& l : _lines)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace Engine
