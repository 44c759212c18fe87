/*
 * Writes frame timings to a file the environment names, holding it open for the life of the
 * object; the start time given to Presented must come from the clock Now() reads.
 */
#include "platform/desktop/sdl/FrameLog.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/Log.h"

namespace engine {

std::unique_ptr<FrameLog> FrameLog::FromEnvironment()
{
    const char* path = std::getenv("VELKARO_FRAME_LOG");
    if (!path || !*path) return nullptr;
    std::FILE* file = std::fopen(path, "w");
    if (!file) {
        Log::Error(std::string("The frame log ") + path + " cannot be written: " + std::strerror(errno));
        return nullptr;
    }
    Log::Info(std::string("Logging drawn frames to ") + path);
    return std::unique_ptr<FrameLog>(new FrameLog(file));
}

FrameLog::~FrameLog()
{
    // Never null here: FromEnvironment builds the object only around a file that opened.
    std::fclose(theFile);
}

double FrameLog::Now()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void FrameLog::Presented(double drawStarted)
{
    const double now = Now();
    // A draw begun at 12.000 and presented at 12.0045 is written as "12.004500 4.500".
    std::fprintf(theFile, "%.6f %.3f\n", now, (now - drawStarted) * 1000.0);
    if (first) std::fflush(theFile);
    first = false;
}

}  // namespace engine
