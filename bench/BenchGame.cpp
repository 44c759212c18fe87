/*
 * Sets up a headless game in its own folder, steers it to the gameplay screen and tears it down.
 * The constructor builds platform, engine and runner in that order, since each later object is
 * given the earlier ones. Launch then fills world, the root from which Find resolves the paths
 * that Tap and Active receive.
 */
#include "BenchGame.h"

#include <stdlib.h>

#include <stdexcept>
#include <system_error>

#include "gameplay/GamePlayHandler.h"
#include "levels/Level.h"
#include "platform/Input.h"
#include "platform/desktop/store/SqliteSettingsStore.h"
#include "scene/LaunchState.h"
#include "scene/Scene.h"
#include "state/Globals.h"

namespace velkaro::bench {

namespace fs = std::filesystem;

// ---- temporary folder ------------------------------------------------------------------------

TempFolder::TempFolder(std::string_view purpose)
{
    // mkdtemp replaces the six X characters in place, so the string must be writable and
    // afterwards holds the real path.
    std::string pattern = (fs::temp_directory_path() / ("velkaro-bench-" + std::string(purpose) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    thePath = pattern;
}

TempFolder::~TempFolder()
{
    // The error_code overload reports a failed removal without throwing, as an exception leaving a
    // destructor would end the program.
    std::error_code ec;
    fs::remove_all(thePath, ec);
}

// ---- the game --------------------------------------------------------------------------------

BenchGame::BenchGame(Store store)
{
    // Process id plus serial keeps folders apart: the second game of process 4711 gets
    // "velkaro-bench-game-4711-1". Clearing the path first drops leftovers of an earlier process
    // with the same id.
    static int serial = 0;
    folder = fs::temp_directory_path() /
             ("velkaro-bench-game-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    fs::remove_all(folder);
    fs::create_directories(folder);
    ResetLaunchState();
    std::unique_ptr<engine::SettingsStore> settings;
    if (store == Store::Sqlite) settings = engine::SqliteSettingsStore::Open(folder / "settings.db");
    platform = std::make_unique<engine::HeadlessPlatform>(folder, std::move(settings));
    engine = std::make_unique<engine::Engine>(*platform);
    // A fixed seed makes the engine generator's sequence repeat from game to game.
    engine->Rand().Seed(12345);
    runner = std::make_unique<engine::HeadlessRunner>(*platform, *engine);
}

BenchGame::~BenchGame()
{
    // Users go before what they use: the runner was given the engine and platform, the engine the
    // platform. The folder goes last because the SQLite store keeps its file there.
    runner.reset();
    engine.reset();
    platform.reset();
    std::error_code ec;
    fs::remove_all(folder, ec);
}

bool BenchGame::OpenGameplayAt(int level, std::string& error)
{
    Settings().SetInt("currentLevel", level);
    Settings().SetInt("selectedLanguage", Globals::LangAmerican);
    Settings().Save();
    Launch();
    runner->Step();
    if (!Tap("SceneMenu/BtnPlay")) {
        error = "the menu's Play button is not reachable";
        return false;
    }
    runner->StepFrames(3);
    // Active comes first but is not enough: the controller must exist and hold a level record with
    // a non-empty answer.
    if (!Active("SceneGamePlay") || !GamePlayHandler::Instance || Answer().empty()) {
        error = "the gameplay screen did not lay out level " + std::to_string(level);
        return false;
    }
    return true;
}

void BenchGame::TypeLetters(std::string_view letters)
{
    for (char c : letters) {
        runner->TypeKey(engine::Key::Letter(c));
        runner->Step();
    }
}

void BenchGame::Launch()
{
    world = &engine->LoadScene(scene::BuildScene());
}

engine::Node* BenchGame::Find(std::string_view path)
{
    // Before Launch there is no world, so Tap and Active return false instead of failing.
    return world ? world->Find(path) : nullptr;
}

bool BenchGame::Tap(std::string_view path)
{
    engine::Node* node = Find(path);
    return node && runner->Tap(*node);
}

bool BenchGame::Active(std::string_view path)
{
    engine::Node* node = Find(path);
    return node && node->ActiveInHierarchy();
}

std::string BenchGame::Answer() const
{
    const GamePlayHandler* controller = GamePlayHandler::Instance;
    if (!controller || !controller->CurrentLevelRecord()) return {};
    return controller->CurrentLevelRecord()->Question;
}

}  // namespace velkaro::bench
