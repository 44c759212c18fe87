// JsonLinesAnalytics: the desktop's analytics service. Each event becomes one JSON line in
// analytics/events.jsonl in the data folder:
//
//   {"time":"2026-03-05T14:07:09.123","name":"level_complete","parameters":[
//     {"key":"level_index","type":"integer","value":12}, ... ]}          (on one line)
//
// "time" is the local wall clock (no time zone) when the event was sent; "parameters" keeps the
// order in which they were added; "type" is "integer", "boolean" or "string".
//
// Design rules:
//  - A slow disk never stalls a frame: Deliver() only stamps the time and queues the event; a
//    thread of this object's own formats and appends it. The queue is bounded (MaxBacklog);
//    an event that finds it full is dropped and counted in the log.
//  - The log can never fill the disk: when a line would take the file past the cap, the file
//    becomes events.jsonl.1 (replacing the older one) and a new one starts, so the two files
//    together stay under twice the cap. A line longer than the cap on its own is dropped.
//  - Failures to write are logged (once per run of failures) and never reach the game.
//  - Destruction writes every accepted event before it returns.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/services/AnalyticsService.h"

namespace engine {

class JsonLinesAnalytics : public AnalyticsService {
public:
    static constexpr int Accepted = 0;  // result codes of the sends
    static constexpr int Dropped = 1;   // the backlog was full
    static constexpr size_t DefaultCapBytes = 1 << 20;
    static constexpr size_t MaxBacklog = 4096;

    // Writes under dataFolder/analytics (made when the first event is written); `clock` must
    // outlive this object. capBytes: the most one file may hold.
    JsonLinesAnalytics(std::filesystem::path dataFolder, const WallClock& clock, size_t capBytes = DefaultCapBytes);
    ~JsonLinesAnalytics() override;
    JsonLinesAnalytics(const JsonLinesAnalytics&) = delete;
    JsonLinesAnalytics& operator=(const JsonLinesAnalytics&) = delete;

    // Blocks until every event accepted so far is written to the file (or given up on).
    void Flush();

    static std::filesystem::path EventsFile(const std::filesystem::path& dataFolder);
    // The JSON line of one event, without the newline; used by the writer thread.
    static std::string ToJsonLine(const AnalyticsEvent& event, const std::string& time);

protected:
    int Deliver(AnalyticsEvent event) override;  // any thread

private:
    struct Stamped {
        AnalyticsEvent Event;
        std::string Time;
    };
    void WriterLoop();
    // Writer thread only.
    void Write(const std::string& line);  // one event, with its newline
    bool OpenFile();
    void CloseFile();
    void Rotate();
    void Fail(const char* what);  // logs the first of a run of failures

    const std::filesystem::path file;
    const WallClock& theClock;
    const size_t cap;

    std::mutex mutex;
    std::condition_variable wake;      // the writer: work arrived or stop
    std::condition_variable progress;  // Flush: a batch was written
    std::vector<Stamped> queue;
    uint64_t accepted = 0;    // events queued so far
    uint64_t finished = 0;    // events written or given up on
    uint64_t theDropped = 0;  // refused because the backlog was full, not yet logged
    bool stop = false;

    // Writer thread only.
    int fd = -1;
    size_t size = 0;       // bytes in the open file
    bool failing = false;  // the last write failed (logged once until one succeeds)

    std::thread writer;  // last: starts after everything above is ready
};

}  // namespace engine
