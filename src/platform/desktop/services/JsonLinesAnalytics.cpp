/*
 * Appends analytics events to a size-capped file, one JSON object a line, from a background
 * thread. Deliver stamps and queues an event under the mutex; WriterLoop takes the whole queue and
 * writes it with the lock released, so callers do not wait for the disk. The file's descriptor,
 * size and failure state belong to the writer thread until the destructor has joined it. Flush
 * compares the accepted and finished counts to learn when earlier events have been dealt with.
 */
#include "platform/desktop/services/JsonLinesAnalytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

#include "platform/Log.h"
#include "platform/services/AnalyticsLine.h"

namespace engine {

namespace fs = std::filesystem;

fs::path JsonLinesAnalytics::EventsFile(const fs::path& dataFolder)
{
    return dataFolder / "analytics" / "events.jsonl";
}

std::string JsonLinesAnalytics::ToJsonLine(const AnalyticsEvent& event, const std::string& time)
{
    return AnalyticsJsonLine(event, time);
}

JsonLinesAnalytics::JsonLinesAnalytics(fs::path dataFolder, const WallClock& clock, size_t capBytes)
    : file(EventsFile(dataFolder)), theClock(clock), cap(capBytes), writer([this] { WriterLoop(); })
{
}

JsonLinesAnalytics::~JsonLinesAnalytics()
{
    {
        std::lock_guard lock(mutex);
        // Set under the mutex, so the writer cannot miss it between testing its condition and
        // going to sleep.
        stop = true;
    }
    wake.notify_one();
    writer.join();
    CloseFile();
}

int JsonLinesAnalytics::Deliver(AnalyticsEvent event)
{
    // Taken on the caller's thread, so the line tells when the event happened and not when it was
    // written.
    std::string time = AnalyticsTimeText(theClock.Now());
    {
        std::lock_guard lock(mutex);
        if (stop || queue.size() >= MaxBacklog) {
            ++theDropped;
            return Dropped;
        }
        queue.push_back({std::move(event), std::move(time)});
        ++accepted;
    }
    wake.notify_one();
    return Accepted;
}

void JsonLinesAnalytics::Flush()
{
    std::unique_lock lock(mutex);
    // Fixed at the call: with 7 accepted and 5 finished it waits for 7, and events delivered
    // meanwhile do not prolong it.
    const uint64_t target = accepted;
    progress.wait(lock, [&] { return finished >= target; });
}

void JsonLinesAnalytics::WriterLoop()
{
    std::vector<Stamped> batch;
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [&] { return stop || !queue.empty(); });
        // Leaves only with an empty queue, so events accepted before the stop still get their
        // turn.
        if (queue.empty() && stop) return;
        batch.swap(queue);
        const uint64_t dropped = std::exchange(theDropped, 0);
        lock.unlock();

        if (dropped > 0)
            Log::Error("Analytics: " + std::to_string(dropped) + " events dropped because the writer fell behind");
        for (const Stamped& s : batch) {
            try {
                Write(ToJsonLine(s.Event, s.Time) + '\n');
            } catch (const std::exception& e) {  // an escape here would end the whole game
                Log::Error("Analytics: event \"" + s.Event.Name + "\" not written: " + e.what());
            }
        }
        const size_t done = batch.size();
        batch.clear();

        lock.lock();
        // Events that failed to write count too, or Flush would wait for them for ever.
        finished += done;
        progress.notify_all();
    }
}

void JsonLinesAnalytics::Write(const std::string& line)
{
    // Such a line would not fit even an empty file, so rotating could not help.
    if (line.size() > cap) {
        Log::Error("Analytics: an event of " + std::to_string(line.size()) +
                   " bytes is larger than the file cap; dropped");
        return;
    }
    if (fd < 0 && !OpenFile()) return;
    // With a cap of 1000 and 950 bytes in the file, a line of 60 rotates first and opens the new
    // file.
    if (size + line.size() > cap) {
        Rotate();
        if (!OpenFile()) return;
    }
    size_t written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(fd, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Reported before the truncation, which could overwrite errno.
            Fail("cannot write");
            // Cut the half-written line off so that the file stays one whole event a line.
            if (::ftruncate(fd, static_cast<off_t>(size)) != 0) Rotate();
            CloseFile();
            return;
        }
        written += static_cast<size_t>(n);
    }
    // Advanced only after a whole line, so during a write `size` marks where that line began and
    // where a failure cuts.
    size += line.size();
    failing = false;
}

bool JsonLinesAnalytics::OpenFile()
{
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        Fail("cannot open");
        return false;
    }
    struct stat st {};
    // A file left by an earlier run counts towards the cap from the start.
    size = ::fstat(fd, &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
    return true;
}

void JsonLinesAnalytics::CloseFile()
{
    if (fd >= 0) ::close(fd);
    fd = -1;
    size = 0;
}

void JsonLinesAnalytics::Rotate()
{
    CloseFile();
    fs::path older = file;
    older += ".1";
    std::error_code ec;
    // The rename replaces an earlier ".1", so at most one older file is kept.
    fs::rename(file, older, ec);
    if (ec && fs::exists(file, ec)) fs::remove(file, ec);  // never let the file grow past the cap
}

void JsonLinesAnalytics::Fail(const char* what)
{
    // Only the first of a row of failures is logged; a line written in full arms the message
    // again.
    if (!failing) Log::Error(std::string("Analytics: ") + what + " " + file.string() + ": " + std::strerror(errno));
    failing = true;
}

}  // namespace engine
