// ScreenFixture: a bare engine on the headless platform (in-memory settings) from launch
// state, for behaviours that any screen can carry: the test builds just the nodes it needs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/HeadlessRunner.h"
#include "scene/LaunchState.h"

namespace velkaro::testing {

class ScreenFixture : public ::testing::Test {
protected:
    ScreenFixture() { engine::Log::AddSink(log); }
    ~ScreenFixture() override { engine::Log::RemoveSink(log); }

    // Loads `node` as the scene: creation hooks, then activation; start hooks in the next frame.
    engine::Node& Load(std::unique_ptr<engine::Node> node) { return engine.LoadScene(std::move(node)); }
    engine::SettingsStore& Settings() { return platform.Settings(); }
    engine::RecordingAudio& Audio() { return platform.RecordedAudio(); }

    std::shared_ptr<engine::CapturingLogSink> log = std::make_shared<engine::CapturingLogSink>();
    bool launched = (ResetLaunchState(), true);  // before the engine exists, as at process start
    engine::HeadlessPlatform platform{std::filesystem::temp_directory_path()};
    engine::Engine engine{platform};
    engine::HeadlessRunner run{platform, engine};
};

}  // namespace velkaro::testing
