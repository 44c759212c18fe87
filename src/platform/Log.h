// Log: Error and Info lines, to every registered sink (standard error by default; the desktop
// adds a size-capped file in the data folder; tests add a capturing sink). Thread-safe.
//
// Design rule: one call, one line. Text from outside the game (a name in a downloaded index, a
// server's message, a stored value) goes into a message through Quote(), which escapes it and
// cuts it short. As a last guard every message is scrubbed on its way to the sinks: control
// characters become escapes and a message is cut at MaxMessageBytes, so nothing can forge or
// flood lines.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view message) = 0;  // may run on any thread
};

class Log {
public:
    static void Error(std::string_view message);
    static void Info(std::string_view message);

    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
    static void SetStandardErrorEnabled(bool enabled);  // on by default

    static constexpr size_t MaxQuotedChars = 200;    // of outside text, before the ellipsis
    static constexpr size_t MaxMessageBytes = 4096;  // of a whole message, after scrubbing
    // `text` in double quotes, fit for one log line: '"' and '\\' escaped, control characters
    // (C0, DEL, C1) as \n, \r, \t or \xNN / \u00NN, bytes that are not UTF-8 as \xNN; after
    // MaxQuotedChars characters it is cut with an ellipsis and the length of the whole text.
    static std::string Quote(std::string_view text);
};

// Keeps every line; for tests.
class CapturingLogSink : public LogSink {
public:
    struct Line {
        LogLevel Level;
        std::string Message;
    };
    void Write(LogLevel level, std::string_view message) override;
    std::vector<Line> Lines() const;
    bool Contains(LogLevel level, std::string_view text) const;  // a line containing `text`
    int Count(LogLevel level, std::string_view text) const;
    void Clear();

private:
    mutable std::mutex mutex;
    std::vector<Line> lines;
};

}  // namespace engine
