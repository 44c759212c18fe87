// FrameLog: drawn-frame times, for measuring the game (bench/measure_binary.py), never for
// players. Only when the environment variable VELKARO_FRAME_LOG names a file does it exist; it
// then writes one line per frame that drew and presented: "<seconds> <draw ms>", the seconds on
// CLOCK_MONOTONIC (so another process can compare them with its own clock) and the time Draw
// took. The first line is flushed at once (it marks the first frame on screen); the rest are
// buffered and written as the buffer fills or the game quits, so logging costs no system call
// per frame.
#pragma once

#include <cstdio>
#include <memory>

namespace engine {

class FrameLog {
public:
    // Null when VELKARO_FRAME_LOG is unset or empty; null and logged when the file cannot be made.
    static std::unique_ptr<FrameLog> FromEnvironment();
    ~FrameLog();
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    static double Now();                 // CLOCK_MONOTONIC, seconds
    void Presented(double drawStarted);  // a frame presented now, its Draw begun at drawStarted

private:
    explicit FrameLog(std::FILE* file) : theFile(file) {}
    std::FILE* theFile;
    bool first = true;
};

}  // namespace engine
