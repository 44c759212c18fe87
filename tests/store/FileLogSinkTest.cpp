// The log file in the data folder never grows past its cap: the full file becomes
// velkaro.log.1 and a new one starts, so the two together stay under twice the cap.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/desktop/store/FileLogSink.h"

namespace {

namespace fs = std::filesystem;

TEST(FileLogSink, RotatesAtItsCapAndKeepsTheNewestLines)
{
    const fs::path folder = fs::temp_directory_path() / ("velkaro-log-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path file = folder / "velkaro.log";
    constexpr size_t Cap = 4096;
    {
        engine::FileLogSink sink(file, Cap);
        for (int i = 0; i < 500; ++i) sink.Write(engine::LogLevel::Info, "line " + std::to_string(i) + " of the log");
        sink.Write(engine::LogLevel::Error, "the last line");
    }
    ASSERT_TRUE(fs::exists(file));
    ASSERT_TRUE(fs::exists(folder / "velkaro.log.1"));
    EXPECT_LE(fs::file_size(file), Cap);
    EXPECT_LE(fs::file_size(folder / "velkaro.log.1"), Cap);
    std::ifstream in(file);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("[error] the last line"), std::string::npos);
    EXPECT_EQ(all.find("line 0 of the log"), std::string::npos) << "the oldest lines were rotated out";
    fs::remove_all(folder);
}

}  // namespace
