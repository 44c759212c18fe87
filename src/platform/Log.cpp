/*
 * Sends each message as one line to standard error, when enabled, and to the registered sinks.
 * Error and Info both go through Emit, which rewrites a message only when NeedsScrubbing finds a
 * reason to. Scrub and Quote share Utf8Length and AppendEscaped, so they escape alike except for
 * quotes and backslashes. The mutex in State guards the sink list and the standard error switch,
 * while CapturingLogSink guards its lines with its own.
 */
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
// A function-local static is built on first use, and C++ makes that thread-safe, so globals can
// log while they are being constructed.
LogState& State()
{
    static LogState state;  // the engine's log: one per process, like standard error itself
    return state;
}

// The length of the well-formed UTF-8 sequence at `at`, or 0 when the byte there starts none.
size_t Utf8Length(std::string_view text, size_t at)
{
    // A read past the end yields 0, which is no continuation byte, so a sequence cut off by the
    // end of the text counts as malformed without a separate length check.
    const auto byte = [&](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const auto follows = [&](size_t i, unsigned lo = 0x80, unsigned hi = 0xBF) {
        return byte(i) >= lo && byte(i) <= hi;
    };
    const unsigned b = byte(at);
    if (b < 0x80) return 1;
    // C0 and C1 are left out because they could only start an overlong form of an ASCII character.
    if (b >= 0xC2 && b <= 0xDF) return follows(at + 1) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        // After E0 a second byte below A0 would be an overlong form, and after ED one above 9F
        // would encode a surrogate.
        const unsigned lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
        return follows(at + 1, lo, hi) && follows(at + 2) ? 3 : 0;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        // After F0 a second byte below 90 would be overlong, and after F4 one above 8F would pass
        // U+10FFFF.
        const unsigned lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
        return follows(at + 1, lo, hi) && follows(at + 2) && follows(at + 3) ? 4 : 0;
    }
    return 0;
}

void AppendHex(std::string& out, const char* prefix, unsigned value)
{
    static constexpr char Digits[] = "0123456789abcdef";
    out += prefix;
    out += Digits[(value >> 4) & 0xF];
    out += Digits[value & 0xF];
}

// Appends the character of `length` bytes at `at`, escaped when it could break a line or a
// terminal; with `quoting`, '"' and '\\' too. `length` 0: a byte that is not UTF-8.
void AppendEscaped(std::string& out, std::string_view text, size_t at, size_t length, bool quoting)
{
    const auto b = static_cast<unsigned char>(text[at]);
    if (length == 0) return AppendHex(out, "\\x", b);
    if (length == 2 && b == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0)  // C1 controls
        return AppendHex(out, "\\u00", static_cast<unsigned char>(text[at + 1]));
    if (length > 1) return void(out.append(text.substr(at, length)));
    switch (b) {
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        case '"':
        case '\\':
            if (quoting) out += '\\';
            out += static_cast<char>(b);
            return;
        default:
            if (b < 0x20 || b == 0x7F) return AppendHex(out, "\\x", b);
            out += static_cast<char>(b);
    }
}

// Must flag whatever AppendEscaped changes when not quoting: an escape added only there would not
// reach messages that look clean to this test. Messages that pass are sent on without a copy.
bool NeedsScrubbing(std::string_view message)
{
    if (message.size() > Log::MaxMessageBytes) return true;
    for (size_t i = 0; i < message.size();) {
        const size_t length = Utf8Length(message, i);
        const auto b = static_cast<unsigned char>(message[i]);
        if (length == 0 || (length == 1 && (b < 0x20 || b == 0x7F)) ||
            (length == 2 && b == 0xC2 && static_cast<unsigned char>(message[i + 1]) < 0xA0))
            return true;
        i += length;
    }
    return false;
}

std::string Scrub(std::string_view message)
{
    std::string out;
    out.reserve(std::min(message.size(), Log::MaxMessageBytes) + 8);
    for (size_t i = 0; i < message.size();) {
        const size_t length = Utf8Length(message, i);
        const size_t before = out.size();
        AppendEscaped(out, message, i, length, /*quoting=*/false);
        // The character that crossed the limit is taken back whole, so the cut never splits a
        // UTF-8 sequence or an escape: at 4095 bytes a four-byte \x1b is dropped entirely.
        if (out.size() > Log::MaxMessageBytes) {
            out.resize(before);
            out += "\u2026";
            break;
        }
        // A malformed byte has length 0 but still uses up one byte; without the minimum the loop
        // would not end.
        i += std::max<size_t>(length, 1);
    }
    return out;
}

void Emit(LogLevel level, std::string_view raw)
{
    std::string scrubbed;
    if (NeedsScrubbing(raw)) scrubbed = Scrub(raw);
    // Scrubbing a message that needs it always leaves some text, so an empty string here means
    // that the raw message can be used.
    const std::string_view message = scrubbed.empty() ? raw : std::string_view(scrubbed);
    LogState& s = State();
    std::vector<std::shared_ptr<LogSink>> sinks;
    {
        std::lock_guard lock(s.Mutex);
        // The sinks are called from a copy after the lock is released, so a sink can call AddSink
        // or RemoveSink without deadlock. The shared pointers keep a sink removed meanwhile alive
        // through its Write, and it may thus still get this line.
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

std::string Log::Quote(std::string_view text)
{
    std::string out = "\"";
    size_t chars = 0, i = 0;
    // The limit counts characters read, not bytes written, so an escape such as \x1b counts as
    // one.
    for (; i < text.size() && chars < MaxQuotedChars; ++chars) {
        const size_t length = Utf8Length(text, i);
        AppendEscaped(out, text, i, length, /*quoting=*/true);
        i += std::max<size_t>(length, 1);
    }
    out += '"';
    if (i < text.size()) out += "\u2026 (" + std::to_string(text.size()) + " bytes in all)";
    return out;
}

void Log::AddSink(std::shared_ptr<LogSink> sink)
{
    std::lock_guard lock(State().Mutex);
    State().Sinks.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink)
{
    std::lock_guard lock(State().Mutex);
    // Erases every entry for this sink, so one that was added twice is gone after a single call.
    std::erase(State().Sinks, sink);
}

void Log::SetStandardErrorEnabled(bool enabled)
{
    std::lock_guard lock(State().Mutex);
    State().StandardError = enabled;
}

void CapturingLogSink::Write(LogLevel level, std::string_view message)
{
    std::lock_guard lock(mutex);
    lines.push_back({level, std::string(message)});
}

std::vector<CapturingLogSink::Line> CapturingLogSink::Lines() const
{
    std::lock_guard lock(mutex);
    return lines;
}

bool CapturingLogSink::Contains(LogLevel level, std::string_view text) const
{
    // Takes no lock itself: Count locks the mutex, and std::mutex cannot be locked twice by one
    // thread.
    return Count(level, text) > 0;
}

int CapturingLogSink::Count(LogLevel level, std::string_view text) const
{
    std::lock_guard lock(mutex);
    // Counts lines, not occurrences within a line; an empty text matches each line of the level.
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const Line& l) {
        return l.Level == level && l.Message.find(text) != std::string::npos;
    }));
}

void CapturingLogSink::Clear()
{
    std::lock_guard lock(mutex);
    lines.clear();
}

}  // namespace engine
