/*
 * Turns events into lines of a capped file on a second thread. Deliver stamps an event and queues
 * it under mutex_; WriterLoop takes the whole queue at once, then formats and writes it with the
 * mutex released, so senders do not wait for the disk. Write opens the file when needed, moves it
 * aside before a line that would not fit and repairs it after a failed write. The descriptor, its
 * size and the failure flag have no lock, as the writer alone uses them until it is joined.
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
    : file_(EventsFile(dataFolder)), clock_(clock), cap_(capBytes), writer_([this] { WriterLoop(); })
{
}

// stop_ changes under the mutex so that the writer cannot miss it between testing its condition
// and going to sleep. The join must come before CloseFile, which touches fd_ without a lock.
JsonLinesAnalytics::~JsonLinesAnalytics()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    writer_.join();
    CloseFile();
}

int JsonLinesAnalytics::Deliver(AnalyticsEvent event)
{
    std::string time = AnalyticsTimeText(clock_.Now());
    {
        std::lock_guard lock(mutex_);
        if (stop_ || queue_.size() >= MaxBacklog) {
            ++dropped_;
            return Dropped;
        }
        queue_.push_back({std::move(event), std::move(time)});
        ++accepted_;
    }
    wake_.notify_one();
    return Accepted;
}

void JsonLinesAnalytics::Flush()
{
    std::unique_lock lock(mutex_);
    // The target is fixed on entry, so later events do not prolong the wait: with 10 accepted and
    // 7 finished it returns once finished_ reaches 10, even if accepted_ is 15 by then.
    const uint64_t target = accepted_;
    progress_.wait(lock, [&] { return finished_ >= target; });
}

void JsonLinesAnalytics::WriterLoop()
{
    std::vector<Stamped> batch;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        // A stop with events still queued falls through, writes them as a last batch and returns
        // on the next turn.
        if (queue_.empty() && stop_) return;
        batch.swap(queue_);
        const uint64_t dropped = std::exchange(dropped_, 0);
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
        // Events that failed to be written count too; otherwise Flush would wait for them for
        // ever.
        finished_ += done;
        progress_.notify_all();
    }
}

void JsonLinesAnalytics::Write(const std::string& line)
{
    if (line.size() > cap_) {
        Log::Error("Analytics: an event of " + std::to_string(line.size()) +
                   " bytes is larger than the file cap; dropped");
        return;
    }
    if (fd_ < 0 && !OpenFile()) return;
    // A line that exactly fills the file still fits: with a cap of 1000 and 900 bytes in the file,
    // 100 more are appended, while 101 start a new file.
    if (size_ + line.size() > cap_) {
        Rotate();
        if (!OpenFile()) return;
    }
    size_t written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(fd_, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Fail("cannot write");
            // Cut the half-written line off so that the file stays one whole event a line.
            if (::ftruncate(fd_, static_cast<off_t>(size_)) != 0) Rotate();
            CloseFile();
            return;
        }
        written += static_cast<size_t>(n);
    }
    size_ += line.size();
    failing_ = false;
}

bool JsonLinesAnalytics::OpenFile()
{
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);
    fd_ = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        Fail("cannot open");
        return false;
    }
    struct stat st {};
    // Lines left by an earlier run count towards the cap as well.
    size_ = ::fstat(fd_, &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
    return true;
}

void JsonLinesAnalytics::CloseFile()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
}

void JsonLinesAnalytics::Rotate()
{
    CloseFile();
    fs::path older = file_;
    older += ".1";
    std::error_code ec;
    fs::rename(file_, older, ec);
    if (ec && fs::exists(file_, ec)) fs::remove(file_, ec);  // never let the file grow past the cap
}

void JsonLinesAnalytics::Fail(const char* what)
{
    if (!failing_) Log::Error(std::string("Analytics: ") + what + " " + file_.string() + ": " + std::strerror(errno));
    failing_ = true;
}

}  // namespace engine
