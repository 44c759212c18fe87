// GameHarness: the real scene on the headless platform, in a temporary data folder with the
// real SQLite settings store, from launch state. Tests arrange stored settings, Launch(), then
// play: step frames, tap nodes, press keys, move the wall clock, and read what the game shows,
// stores, plays, sends and opens. Restart() ends the run and starts a new one on the same data.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/HeadlessRunner.h"

namespace velkaro::testing {

class GameHarness {
public:
    GameHarness();
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // ---- arrange -----------------------------------------------------------------------
    engine::SettingsStore& Settings() { return platform->Settings(); }
    void SetWallClock(int year, int month, int day, int hour, int minute, int second);
    void Launch();   // builds and loads the real scene; creation and activation hooks run
    void Restart();  // ends this run (an orderly quit) and launches again on the same data folder
    // Ends this run, plays `play` in a child process on the same data folder from launch state
    // (`play` launches it), and kills the child with SIGKILL as soon as `play` returns: only what
    // the game made durable itself is left. A new run is then ready here, to Launch(). Returns
    // the signal that ended the child (SIGKILL), or -1.
    int PlayInChildThenKillNine(const std::function<void()>& play);

    // ---- act ---------------------------------------------------------------------------
    void Step(double frameSeconds = engine::HeadlessRunner::DefaultFrame) { runner->Step(frameSeconds); }
    void StepFrames(int frames, double frameSeconds = engine::HeadlessRunner::DefaultFrame)
    {
        runner->StepFrames(frames, frameSeconds);
    }
    void StepSeconds(double seconds, double frameSeconds = engine::HeadlessRunner::DefaultFrame)
    {
        runner->StepSeconds(seconds, frameSeconds);
    }
    void Tap(std::string_view path);  // fails the test when the node is missing or hidden
    void TypeKey(int code) { runner->TypeKey(code); }
    void PressKey(int code) { runner->PressKey(code); }
    void ReleaseKey(int code) { runner->ReleaseKey(code); }

    // ---- read --------------------------------------------------------------------------
    engine::Node& N(std::string_view path);     // below the scene's root ("World/..."); fails when missing
    engine::Node* Find(std::string_view path);  // null when missing
    std::string Text(std::string_view path);    // the first label on or below the node
    bool Active(std::string_view path);         // active in the hierarchy
    engine::Engine& Engine() { return *engine; }
    engine::HeadlessPlatform& Platform() { return *platform; }
    engine::HeadlessRunner& Runner() { return *runner; }
    engine::CapturingLogSink& Log() { return *log; }
    const std::filesystem::path& DataFolder() const { return folder; }

private:
    void Start();
    void Stop();

    std::filesystem::path folder;
    std::shared_ptr<engine::CapturingLogSink> log;
    std::unique_ptr<engine::HeadlessPlatform> platform;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::HeadlessRunner> runner;
    engine::Node* world = nullptr;
};

}  // namespace velkaro::testing
