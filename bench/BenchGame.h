// BenchGame: the real scene on the headless platform for the benchmarks, from launch state, in a
// fresh temporary data folder that it removes again. The same set-up as the test harness, without
// a test framework: the real SQLite settings store (durable saves included) or a memory store
// (durable saves left out), the engine generator seeded, and verbs for reaching the gameplay
// screen and typing answers as a player on a hardware keyboard would.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Engine.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/HeadlessRunner.h"

namespace velkaro::bench {

class BenchGame {
public:
    enum class Store { Sqlite, Memory };

    explicit BenchGame(Store store);
    ~BenchGame();
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    // Stores the level and an American spelling, launches, presses Play and runs the frames the
    // gameplay screen needs to lay the level out. False (with the reason in `error`) when the
    // screen did not come up.
    bool OpenGameplayAt(int level, std::string& error);
    void Launch();  // builds and loads the real scene (creation and activation hooks run)

    void Step() { runner->Step(); }
    void TypeLetters(std::string_view letters);  // one frame per letter, down and up in it
    bool Tap(std::string_view path);             // false when the node is missing or hidden
    bool Active(std::string_view path);          // active in the hierarchy
    std::string Answer() const;                  // the current level's answer, "" off the gameplay screen

    engine::SettingsStore& Settings() { return platform->Settings(); }
    engine::Engine& Engine() { return *engine; }
    engine::HeadlessPlatform& Platform() { return *platform; }
    const std::filesystem::path& DataFolder() const { return folder; }

private:
    engine::Node* Find(std::string_view path);

    std::filesystem::path folder;
    std::unique_ptr<engine::HeadlessPlatform> platform;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::HeadlessRunner> runner;
    engine::Node* world = nullptr;
};

// A fresh, empty temporary folder, removed with the object.
class TempFolder {
public:
    explicit TempFolder(std::string_view purpose);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return thePath; }

private:
    std::filesystem::path thePath;
};

}  // namespace velkaro::bench
