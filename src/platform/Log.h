// Log: Error and Info lines, to every registered sink (standard error by default; the desktop
// adds a size-capped file in the data folder; tests add a capturing sink). Thread-safe.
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
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

}  // namespace engine
