// A setter with its durable save (Globals::SetTotalCoins on the real SQLite store, WAL with
// synchronous=FULL) beside the barest durable write SQLite can do in the same mode: one prepared
// single-row upsert committed on its own. The two alternate in every iteration, each in its own
// file of one temporary folder, so a noisy disk weighs on both alike; each op is timed on its own
// and the counters give both medians, both 99th percentiles and the ratio of the medians.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "BenchGame.h"
#include "state/Globals.h"

namespace velkaro::bench {
namespace {

using Clock = std::chrono::steady_clock;

// One database file in the game's mode, with its upsert prepared once.
class BareStore {
public:
    explicit BareStore(const std::filesystem::path& file)
    {
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) Fail("open");
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=FULL");
        Exec("CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)");
        if (sqlite3_prepare_v2(db,
                               "INSERT INTO settings(key, value) VALUES('coins', ?1) "
                               "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                               -1, &upsert, nullptr) != SQLITE_OK)
            Fail("prepare");
    }
    ~BareStore()
    {
        sqlite3_finalize(upsert);
        sqlite3_close(db);
    }
    BareStore(const BareStore&) = delete;
    BareStore& operator=(const BareStore&) = delete;

    void Write(int value)  // an autocommit: durable when it returns
    {
        sqlite3_bind_int(upsert, 1, value);
        if (sqlite3_step(upsert) != SQLITE_DONE) Fail("write");
        sqlite3_reset(upsert);
    }

private:
    void Exec(const char* sql)
    {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sql);
    }
    [[noreturn]] void Fail(const std::string& what) const
    {
        throw std::runtime_error("bare SQLite " + what + ": " + (db ? sqlite3_errmsg(db) : "no handle"));
    }

    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
};

double Percentile(std::vector<double> samples, double p)
{
    if (samples.empty()) return 0.0;
    std::sort(samples.begin(), samples.end());
    const size_t at = static_cast<size_t>(p * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[std::min(at, samples.size() - 1)];
}

double MicrosecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void DurableSetter(benchmark::State& state)
{
    BenchGame game(BenchGame::Store::Sqlite);  // the game's store, in its own temporary folder
    BareStore bare(game.DataFolder() / "bare.db");
    std::vector<double> setter, commit;
    int value = 0;
    for (auto _ : state) {
        ++value;
        auto start = Clock::now();
        Globals::SetTotalCoins(value);
        setter.push_back(MicrosecondsSince(start));
        start = Clock::now();
        bare.Write(value);
        commit.push_back(MicrosecondsSince(start));
    }
    if (game.Settings().SaveCount() != value) state.SkipWithError("a setter did not save");
    const double setterP50 = Percentile(setter, 0.50), commitP50 = Percentile(commit, 0.50);
    state.counters["setter_p50_us"] = setterP50;
    state.counters["setter_p99_us"] = Percentile(setter, 0.99);
    state.counters["bare_p50_us"] = commitP50;
    state.counters["bare_p99_us"] = Percentile(commit, 0.99);
    state.counters["ratio_p50"] = commitP50 > 0 ? setterP50 / commitP50 : 0.0;
}
BENCHMARK(DurableSetter)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The same setter while another program holds the settings file in a write transaction (as the
// sqlite3 shell after BEGIN IMMEDIATE) for the whole run: how long the main thread stands in a
// save that cannot go through, one setter a frame (16 ms apart, untimed) for 2.4 s, across the
// moment (2 s) it becomes a failure to tell. The changes wait in memory either way.
void SetterUnderForeignLock(benchmark::State& state)
{
    BenchGame game(BenchGame::Store::Sqlite);
    Globals::SetTotalCoins(1);  // the file and its table exist before the other program comes
    sqlite3* other = nullptr;
    if (sqlite3_open((game.DataFolder() / "settings.db").c_str(), &other) != SQLITE_OK ||
        sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT OR REPLACE INTO settings VALUES('other', 1)", nullptr, nullptr,
                     nullptr) != SQLITE_OK) {
        state.SkipWithError("the other program could not take the file");
        sqlite3_close(other);
        return;
    }
    std::vector<double> setter;
    int value = 1;
    for (auto _ : state) {
        const auto start = Clock::now();
        Globals::SetTotalCoins(++value);
        setter.push_back(MicrosecondsSince(start));
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        state.ResumeTiming();
    }
    if (!game.Settings().SaveFailing()) state.SkipWithError("2.4 s of a held file did not become a failure");
    if (!game.Settings().HasUnsavedChanges()) state.SkipWithError("a save went through the other program's lock");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    state.counters["setter_p50_us"] = Percentile(setter, 0.50);
    state.counters["setter_p99_us"] = Percentile(setter, 0.99);
    state.counters["setter_max_us"] = Percentile(setter, 1.0);
}
BENCHMARK(SetterUnderForeignLock)->Unit(benchmark::kMicrosecond)->Iterations(150);

}  // namespace
}  // namespace velkaro::bench
