/*
 * Appends time-stamped lines to the log file and flushes each one. The size is asked of the file
 * only on opening and counted along after that. Write holds the mutex throughout, since changing
 * files replaces both `out` and `size`.
 */
#include "platform/desktop/store/FileLogSink.h"

#include <ctime>
#include <system_error>

namespace engine {

FileLogSink::FileLogSink(std::filesystem::path file, size_t capBytes) : theFile(std::move(file)), cap(capBytes)
{
    OpenFile();
}

FileLogSink::~FileLogSink()
{
    if (out) std::fclose(out);
}

void FileLogSink::OpenFile()
{
    out = std::fopen(theFile.c_str(), "a");
    std::error_code ec;
    size = out ? static_cast<size_t>(std::filesystem::file_size(theFile, ec)) : 0;
    if (ec) size = 0;
}

void FileLogSink::Write(LogLevel level, std::string_view message)
{
    std::lock_guard lock(mutex);
    if (!out) return;
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    // 40 is more than the format adds, at most 29 bytes: 19 of stamp, 9 for the bracketed level
    // with its spaces, and the line end.
    const size_t line = message.size() + 40;
    if (size + line > cap) {
        std::fclose(out);
        std::filesystem::path old = theFile;
        old += ".1";
        std::error_code ec;
        std::filesystem::rename(theFile, old, ec);
        OpenFile();
        if (!out) return;
    }
    const int n = std::fprintf(out, "%s [%s] %.*s\n", stamp, level == LogLevel::Error ? "error" : "info",
                               static_cast<int>(message.size()), message.data());
    std::fflush(out);
    if (n > 0) size += static_cast<size_t>(n);
}

}  // namespace engine
