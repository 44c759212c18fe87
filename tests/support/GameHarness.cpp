/*
 * Runs the game for a test inside a temporary folder and keeps that folder and the log sink for
 * the harness's whole life, while platform, engine and runner are rebuilt for each run. Start()
 * leaves world null, and Launch() fills it, so lookups find nothing until then. Restart() and
 * PlayInChildThenKillNine() go through Stop() and Start() on the same folder and carry the wall
 * clock across, since the clock belongs to the platform being destroyed.
 */
#include "support/GameHarness.h"

#include <unistd.h>

#include <atomic>

#include "platform/desktop/store/SqliteSettingsStore.h"
#include "scene/LaunchState.h"
#include "scene/Scene.h"
#include "support/KillNine.h"

namespace velkaro::testing {

namespace fs = std::filesystem;

GameHarness::GameHarness()
{
    // The process id keeps parallel test processes apart; the serial keeps harnesses within one
    // process apart.
    static std::atomic<int> serial{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->name()).substr(0, 60) : std::string("run");
    for (char& c : name)
        if (c == ' ' || c == '/') c = '_';  // parameterised test names carry a slash
    folder = fs::temp_directory_path() /
             ("velkaro-game-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + "-" + name);
    // Process ids are reused, so a folder left by an earlier process could hold old settings.
    fs::remove_all(folder);
    fs::create_directories(folder);
    log = std::make_shared<engine::CapturingLogSink>();
    engine::Log::AddSink(log);
    Start();
}

GameHarness::~GameHarness()
{
    Stop();
    engine::Log::RemoveSink(log);
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(folder, ec);
}

void GameHarness::Start()
{
    ResetLaunchState();
    platform =
        std::make_unique<engine::HeadlessPlatform>(folder, engine::SqliteSettingsStore::Open(folder / "settings.db"));
    engine = std::make_unique<engine::Engine>(*platform);
    // A fixed seed gives every run the same random sequence.
    engine->Rand().Seed(12345);
    runner = std::make_unique<engine::HeadlessRunner>(*platform, *engine);
    world = nullptr;
}

void GameHarness::Stop()
{
    // Reverse of the order in Start(): the runner was built on the engine and platform, the engine
    // on the platform.
    runner.reset();
    engine.reset();
    platform.reset();  // the store saves what is pending, as an orderly quit does
}

void GameHarness::SetWallClock(int year, int month, int day, int hour, int minute, int second)
{
    platform->Clock().SetWall(*engine::LocalDateTime::FromCivil(year, month, day, hour, minute, second));
}

void GameHarness::Launch()
{
    ASSERT_EQ(world, nullptr) << "Launch once per run";
    world = &engine->LoadScene(scene::BuildScene());
}

void GameHarness::Restart()
{
    const engine::LocalDateTime wall = platform->Clock().Now();
    Stop();
    Start();
    platform->Clock().SetWall(wall);
    Launch();
}

int GameHarness::PlayInChildThenKillNine(const std::function<void()>& play)
{
    const engine::LocalDateTime wall = platform->Clock().Now();
    Stop();  // nothing of this run (an open settings file) is shared with the child
    const int signal = RunInChildThenKillNine([&] {
        // After the fork this fills the child's own copies of the members; the parent's stay empty
        // until its Start() below.
        Start();
        platform->Clock().SetWall(wall);
        play();
    });
    Start();
    platform->Clock().SetWall(wall);
    return signal;
}

engine::Node* GameHarness::Find(std::string_view path)
{
    if (!world) return nullptr;
    if (path == "World") return world;
    // Six is the length of "World/", so "World/SceneMenu" is looked up as "SceneMenu" below the
    // root.
    if (path.starts_with("World/")) path.remove_prefix(6);
    return world->Find(path);
}

engine::Node& GameHarness::N(std::string_view path)
{
    engine::Node* n = Find(path);
    if (!n) {
        ADD_FAILURE() << "no node at " << path;
        // ADD_FAILURE does not end the test, so the caller still needs a node to refer to; all
        // misses share this one.
        static engine::Node missing("missing");
        return missing;
    }
    return *n;
}

std::string GameHarness::Text(std::string_view path)
{
    auto* label = N(path).GetInChildren<engine::TextLabel>();
    return label ? label->Text : std::string("<no label>");
}

bool GameHarness::Active(std::string_view path)
{
    engine::Node* n = Find(path);
    return n && n->ActiveInHierarchy();
}

void GameHarness::Tap(std::string_view path)
{
    engine::Node* n = Find(path);
    ASSERT_NE(n, nullptr) << "no node at " << path;
    ASSERT_TRUE(runner->Tap(*n)) << path << " is not active";
}

}  // namespace velkaro::testing
