#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info, Error, Warning };

struct LogLine {
    LogLevel level;
    std::string text;
};

// The program's log: plain and error lines. Every line goes to standard error (when enabled),
// to a ring buffer that automation drains, and to any live capture (tests).
class Log {
public:
    static void Info(std::string_view text);
    static void Error(std::string_view text);
    // Something was wrong with the player's data and the game carried on around it.
    static void Warning(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Data quoted in a line (a key, a name, a target) shows its control characters as \n, \t or
    // \xNN, so it can neither split a line nor recolour a terminal; every line passes through it.
    // A text longer than `maxBytes` is cut (at a UTF-8 character boundary) and ends in "...".
    static std::string Escape(std::string_view text, std::size_t maxBytes = std::string_view::npos);

    // A line longer than this is cut: a quoted file or error text of any size stays one readable line.
    static constexpr std::size_t kMaxLineBytes = 2000;

    static void SetStderr(bool on);  // on by default
    // Where the lines meant for standard error go instead (the page's console): called with each
    // line's level and text, as standard error would show it without its mark. Null: standard error.
    using Sink = void (*)(LogLevel level, std::string_view text);
    static void SetStderrSink(Sink sink);
    static std::vector<LogLine> Drain();  // lines since the last drain (ring of kRingSize)
    static constexpr std::size_t kRingSize = 1000;

    // Collects every line written while it lives; captures nest.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        const std::vector<LogLine>& Lines() const { return _lines; }
        std::vector<std::string> Errors() const;
        std::vector<std::string> Infos() const;
        bool Contains(std::string_view text) const;
        void Clear() { _lines.clear(); }

    private:
        friend class Log;
        std::vector<LogLine> _lines;
        Capture* _outer = nullptr;
    };
};

}  // namespace Engine
