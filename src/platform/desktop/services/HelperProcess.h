// HelperProcess: runs a piece of work on outside input in a short-lived process of its own (this
// same program, started again with an internal option: PromotionHelper.h), so that whatever that
// input does to the code reading it (a loop for ever, memory without end, a crash) ends with
// that process and never with the game. The game's side of it:
//
//  - The helper gets its input on standard input (a sealed in-memory file the game wrote first)
//    and answers on standard output: a pipe read back here, within a byte cap, or a file the
//    game opened for it (a download's part file). Nothing else of the game's is open in it.
//  - It is killed (SIGKILL) past its wall-clock limit, or as soon as its answer passes the cap;
//    the last line it wrote to standard error is kept (cut short): its verdict, whatever a
//    library printed before it, so that a failure says why.
//  - CancelAll kills every helper in flight at once and refuses every later run: the engine
//    calls it as it shuts down, so a quit never waits for one.
//  - The helper limits itself (Sandbox.h) before it reads a byte of its input.
//
// Run blocks the calling thread for at most the job's wall-clock limit (and a kill's reaping):
// call it from a worker, never from the main loop. Thread-safe: runs may overlap.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace engine {

class HelperProcesses {
public:
    struct Job {
        std::vector<std::string> Arguments;  // after the program's name
        std::span<const uint8_t> Input;      // its standard input; empty: /dev/null
        int OutputFile = -1;                 // >= 0: its standard output is this file; else a pipe into Output
        size_t MaxOutputBytes = 0;           // of that pipe: one byte more ends it (TooMuchOutput)
        double WallSeconds = 10.0;           // killed once it has run this long
    };
    enum class Outcome { Exited, TimedOut, Signalled, TooMuchOutput, NotStarted, Cancelled };
    struct Result {
        Outcome How = Outcome::NotStarted;
        int ExitCode = -1;  // when it Exited
        int Signal = 0;     // when it was Signalled (by itself, the kernel or anyone but us)
        std::vector<uint8_t> Output;
        std::string Error;       // the last line of its standard error, or why it did not start
        long PeakKilobytes = 0;  // its resident peak (VmHWM), once it has ended
        bool Succeeded() const { return How == Outcome::Exited && ExitCode == 0; }
        std::string Describe() const;  // "exit 3: <last line>", "did not finish in time ...", ...
    };

    static constexpr size_t KeptErrorChars = 300;  // of its standard error's last line

    // `program` is run for every job: "/proc/self/exe" is this very program, even once an
    // upgrade has replaced its file on disk (the helper then speaks the game's own version).
    explicit HelperProcesses(std::filesystem::path program = "/proc/self/exe");
    ~HelperProcesses();
    HelperProcesses(const HelperProcesses&) = delete;
    HelperProcesses& operator=(const HelperProcesses&) = delete;

    Result Run(const Job& job);
    void CancelAll();  // any thread
    bool Cancelled() const { return cancelled.load(); }
    int Running() const { return running.load(); }  // helpers started and not yet reaped

private:
    std::filesystem::path theProgram;
    std::atomic<bool> cancelled{false};
    std::atomic<int> running{0};
    int cancelFd = -1;  // an eventfd, made readable for good by CancelAll: every run's poll wakes
};

}  // namespace engine
