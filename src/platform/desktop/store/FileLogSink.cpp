/*
 * Appends time-stamped lines to a log file and keeps count of its size in size_, so that Write can
 * rotate the file before a line would take it past cap_. Write holds mutex_ throughout, so lines
 * from several threads stay whole and rotation happens between them.
 */
#include "platform/desktop/store/FileLogSink.h"

#include <ctime>
#include <system_error>

namespace engine {

FileLogSink::FileLogSink(std::filesystem::path file, size_t capBytes) : file_(std::move(file)), cap_(capBytes)
{
    OpenFile();
}

FileLogSink::~FileLogSink()
{
    if (out_) std::fclose(out_);
}

void FileLogSink::OpenFile()
{
    out_ = std::fopen(file_.c_str(), "a");
    std::error_code ec;
    size_ = out_ ? static_cast<size_t>(std::filesystem::file_size(file_, ec)) : 0;
    if (ec) size_ = 0;
}

void FileLogSink::Write(LogLevel level, std::string_view message)
{
    std::lock_guard lock(mutex_);
    if (!out_) return;
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    // 40 covers what surrounds the message: 19 for the stamp, 9 for " [error] " and 1 for the line
    // end make 29.
    const size_t line = message.size() + 40;
    if (size_ + line > cap_) {
        std::fclose(out_);
        std::filesystem::path old = file_;
        old += ".1";
        std::error_code ec;
        std::filesystem::rename(file_, old, ec);
        OpenFile();
        if (!out_) return;
    }
    const int n = std::fprintf(out_, "%s [%s] %.*s\n", stamp, level == LogLevel::Error ? "error" : "info",
                               static_cast<int>(message.size()), message.data());
    // Flushed per line, so a crash of the game loses no line already written.
    std::fflush(out_);
    if (n > 0) size_ += static_cast<size_t>(n);
}

}  // namespace engine
