// The game's own costs on the headless platform: one frame of the gameplay screen mid-level, one
// level set-up, and a whole play-through of the 140 levels by typing each answer. Nothing here is
// drawn; the drawn frame is measured on the real binary (measure_binary.sh).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchGame.h"
#include "gameplay/GamePlayHandler.h"
#include "levels/Level.h"
#include "levels/Levels.h"
#include "state/Globals.h"

namespace velkaro::bench {
namespace {

// The first level whose answer has nine letters: the largest slot row a set-up builds.
int FirstNineLetterLevel()
{
    for (int n = 1; n <= Globals::NumTotalLevels; ++n)
        if (Levels::Instance->GetLevel(n).Question.size() == 9) return n;
    return 1;
}

// The gameplay screen with a nine-letter level laid out, as a player who reached it sees it.
bool OpenNineLetterLevel(BenchGame& game, std::string& error)
{
    if (!game.OpenGameplayAt(1, error)) return false;
    Globals::SetCurrentLevel(FirstNineLetterLevel());
    GamePlayHandler::Instance->ShowNextQuestion();
    game.Step();
    if (game.Answer().size() == 9) return true;
    error = "no nine-letter level could be laid out";
    return false;
}

// ---- launch ----------------------------------------------------------------------------------
// Building and loading the whole scene and its first frame: the game's share of the time before
// the first frame is drawn (the window and the drawing are the desktop's, measured on the binary).
void SceneLaunch(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<BenchGame>(BenchGame::Store::Memory);
        state.ResumeTiming();
        game->Launch();
        game->Step();
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(SceneLaunch)->Unit(benchmark::kMillisecond);

// ---- one frame of the gameplay screen, mid-level ---------------------------------------------
// Every hook, routine, repeating call and animator of a frame, with three letters typed in a
// nine-letter level, the keyboard up and the real SQLite store behind it.
void GameplayFrame(benchmark::State& state)
{
    BenchGame game(BenchGame::Store::Sqlite);
    std::string error;
    if (!OpenNineLetterLevel(game, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    game.TypeLetters(game.Answer().substr(0, 3));
    for (auto _ : state) game.Step();
    state.counters["slots"] = static_cast<double>(GamePlayHandler::Instance->AnswerKeys().size());
}
BENCHMARK(GameplayFrame)->Unit(benchmark::kMicrosecond);

// ---- one level set-up ------------------------------------------------------------------------
// ShowNextQuestion for a nine-letter level on a memory store (durable saves left out). The frame
// that frees the old slots runs outside the timing, as it would in the next frame of the game.
void LevelSetUp(benchmark::State& state)
{
    BenchGame game(BenchGame::Store::Memory);
    std::string error;
    if (!OpenNineLetterLevel(game, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    GamePlayHandler& controller = *GamePlayHandler::Instance;
    for (auto _ : state) {
        controller.ShowNextQuestion();
        state.PauseTiming();
        game.Step();
        state.ResumeTiming();
    }
    if (controller.AnswerKeys().size() != 9) state.SkipWithError("the level set up does not have nine slots");
    state.counters["slots"] = static_cast<double>(controller.AnswerKeys().size());
}
BENCHMARK(LevelSetUp)->Unit(benchmark::kMicrosecond);

// ---- all 140 levels, typed ---------------------------------------------------------------------
// From a new player's first level to the ending: each answer typed one letter a frame, then the
// next-level button, or at a milestone the rate-us popup's Later and the reward's Collect. Run on
// the SQLite store and on a memory store: the difference is the share spent in durable saves.
bool PlayEveryLevel(BenchGame& game, std::string& error)
{
    while (Globals::CurrentLevel() <= Globals::NumTotalLevels) {
        const int level = Globals::CurrentLevel();
        game.TypeLetters(game.Answer());
        if (game.Active("SceneGamePlay/PopupReward")) {
            if (game.Active("SceneGamePlay/PopupRateUs")) game.Tap("SceneGamePlay/PopupRateUs/Card/BtnLater");
            game.Tap("SceneGamePlay/PopupReward/Card/BtnCollect");
        } else {
            game.Tap("SceneGamePlay/BtnNextQuestion");
        }
        if (Globals::CurrentLevel() != level + 1) {
            error = "level " + std::to_string(level) + " did not move on";
            return false;
        }
    }
    if (!game.Active("SceneAllLevelsCompleted")) {
        error = "the ending did not show after level 140";
        return false;
    }
    return true;
}

void PlayAllLevels(benchmark::State& state, BenchGame::Store store)
{
    int saves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<BenchGame>(store);
        std::string error;
        const bool opened = game->OpenGameplayAt(1, error);
        state.ResumeTiming();
        if (!opened || !PlayEveryLevel(*game, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.PauseTiming();
        saves = game->Settings().SaveCount();
        game.reset();
        state.ResumeTiming();
    }
    state.counters["saves"] = saves;
    state.counters["levels"] = Globals::NumTotalLevels;
}
BENCHMARK_CAPTURE(PlayAllLevels, sqlite, BenchGame::Store::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(PlayAllLevels, memory, BenchGame::Store::Memory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace velkaro::bench
