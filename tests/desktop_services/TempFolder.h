// A fresh folder per test under the system's temporary folder, removed afterwards, and a log
// sink that catches what the services log while the test runs.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/Log.h"

namespace desktoptest {

class TempFolderTest : public ::testing::Test {
protected:
    TempFolderTest()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() / ("velkaro-services-" + std::to_string(::getpid()) + "-" +
                                                           info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        engine::Log::AddSink(log);
    }
    ~TempFolderTest() override
    {
        engine::Log::RemoveSink(log);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    std::filesystem::path folder;
    std::shared_ptr<engine::CapturingLogSink> log = std::make_shared<engine::CapturingLogSink>();
};

}  // namespace desktoptest
