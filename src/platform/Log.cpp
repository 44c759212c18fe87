#include "platform/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {
struct LogState {
    std::mutex Mutex;
    std::vector<std::shared_ptr<LogSink>> Sinks;
    bool StandardError = true;
};
LogState& State()
{
    static LogState state;  // the engine's log: one per process, like standard error itself
    return state;
}

void Emit(LogLevel level, std::string_view message)
{
    LogState& s = State();
    std::vector<std::shared_ptr<LogSink>> sinks;
    {
        std::lock_guard lock(s.Mutex);
        sinks = s.Sinks;
        if (s.StandardError)
            std::fprintf(stderr, "[%s] %.*s\n", level == LogLevel::Error ? "error" : "info",
                         static_cast<int>(message.size()), message.data());
    }
    for (auto& sink : sinks) sink->Write(level, message);
}
}  // namespace

void Log::Error(std::string_view message)
{
    Emit(LogLevel::Error, message);
}
void Log::Info(std::string_view message)
{
    Emit(LogLevel::Info, message);
}

void Log::AddSink(std::shared_ptr<LogSink> sink)
{
    std::lock_guard lock(State().Mutex);
    State().Sinks.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink)
{
    std::lock_guard lock(State().Mutex);
    std::erase(State().Sinks, sink);
}

void Log::SetStandardErrorEnabled(bool enabled)
{
    std::lock_guard lock(State().Mutex);
    State().StandardError = enabled;
}

void CapturingLogSink::Write(LogLevel level, std::string_view message)
{
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(message)});
}

std::vector<CapturingLogSink::Line> CapturingLogSink::Lines() const
{
    std::lock_guard lock(mutex_);
    return lines_;
}

bool CapturingLogSink::Contains(LogLevel level, std::string_view text) const
{
    return Count(level, text) > 0;
}

int CapturingLogSink::Count(LogLevel level, std::string_view text) const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) {
        return l.Level == level && l.Message.find(text) != std::string::npos;
    }));
}

void CapturingLogSink::Clear()
{
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine
