// FileLogSink: the log in the data folder ("velkaro.log"), capped in size: when it would grow
// past the cap it becomes "velkaro.log.1" (replacing the older one) and a new file starts.
#pragma once

#include <cstdio>
#include <filesystem>
#include <mutex>

#include "platform/Log.h"

namespace engine {

class FileLogSink : public LogSink {
public:
    explicit FileLogSink(std::filesystem::path file, size_t capBytes = 1 << 20);
    ~FileLogSink() override;
    void Write(LogLevel level, std::string_view message) override;

private:
    void OpenFile();
    std::filesystem::path theFile;
    size_t cap;
    size_t size = 0;
    std::FILE* out = nullptr;
    std::mutex mutex;
};

}  // namespace engine
