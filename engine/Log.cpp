#include "engine/Log.h"

#include <cstdio>
#include <mutex>

namespace Engine {
namespace {
// Simulated services may log from their own threads, so the sinks are guarded.
std::mutex g_mutex;
bool g_stderr = true;
Log::Sink g_sink = nullptr;
std::deque<LogLine> g_ring;
Log::Capture* g_capture = nullptr;
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }

std::string Log::Escape(std::string_view text, std::size_t maxBytes) {
    std::string out;
    out.reserve(text.size() < 256 ? text.size() : 256);
    std::size_t end = text.size();
    bool cut = false;
    if (end > maxBytes) {
        end = maxBytes;
        // Never half a character: back off over UTF-8 continuation bytes.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        cut = true;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < end; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (cut) out += "...";
    return out;
}

void Log::Write(LogLevel level, std::string_view raw) {
    const std::string text = Escape(raw, kMaxLineBytes);
    std::lock_guard lock(g_mutex);
    if (g_stderr && g_sink) {
        g_sink(level, text);
    } else if (g_stderr) {
        const char* mark = level == LogLevel::Error     ? "[error] "
                           : level == LogLevel::Warning ? "[warning] "
                                                        : "";
        std::fprintf(stderr, "%s%.*s\n", mark, static_cast<int>(text.size()), text.data());
    }
    if (g_ring.size() == kRingSize) g_ring.pop_front();
    g_ring.push_back({level, text});
    for (Capture* c = g_capture; c; c = c->_outer) c->_lines.push_back({level, text});
}

void Log::SetStderr(bool on) {
    std::lock_guard lock(g_mutex);
    g_stderr = on;
}

void Log::SetStderrSink(Sink sink) {
    std::lock_guard lock(g_mutex);
    g_sink = sink;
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
