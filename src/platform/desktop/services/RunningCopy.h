// RunningCopy: a second start of the game brings the running copy's window to the front, as
// desktop programs do, instead of a box saying that the folder is taken.
//
// The copy that holds the data folder's lock listens on "velkaro.sock" in the folder (a Unix
// socket only its owner may open; a peer of another user is refused by its credentials). A
// second start that finds the lock held connects, sends "raise\n" and waits for the answer:
// "raised\n" once the running copy's main thread has raised its window, "failed\n" when it
// could not within a few seconds. Only that one request exists; anything else is dropped.
//
// Threads: Listen starts one thread that waits for connections and serves one at a time; the
// raise itself goes to the main thread through the callback (which posts it there). The
// destructor stops and joins the thread and removes the socket file.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

namespace engine {

class RunningCopy {
public:
    static constexpr const char* SocketName = "velkaro.sock";

    // Called on the listening thread for each request: raise the window (on the main thread)
    // and call `done` once it is raised; a `done` never called answers "failed" after
    // `answerWithin` seconds.
    using RaiseRequest = std::function<void(std::function<void()> done)>;

    // Listens in `folder`, whose lock this process holds (so a socket file left there by a copy
    // that was killed is stale and replaced). Null, logged, when the socket cannot be made:
    // the game plays on, and a second start shows its box.
    static std::unique_ptr<RunningCopy> Listen(const std::filesystem::path& folder, RaiseRequest onRaise,
                                               double answerWithin = 3.0);
    ~RunningCopy();
    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;

    // The second start: asks the copy listening in `folder` to raise its window; true once it
    // answered "raised". Keeps trying to connect for up to `seconds` (a copy that holds the
    // lock may not be listening yet), and waits as long for the answer.
    static bool AskToRaise(const std::filesystem::path& folder, double seconds);

private:
    RunningCopy(int listenFd, int stopRead, int stopWrite, std::filesystem::path socketFile, RaiseRequest onRaise,
                double answerWithin);
    void Serve();
    void Answer(int connection);

    int theListenFd;
    int theStopRead, theStopWrite;  // a byte on the pipe ends Serve
    std::filesystem::path theSocketFile;
    RaiseRequest theOnRaise;
    double theAnswerWithin;
    std::atomic<bool> stopping{false};
    std::thread thread;
};

}  // namespace engine
