// RunProgram: starts a program with its arguments as a list (no shell ever sees them), found on
// PATH, and waits for it to end, at most a given time. Standard input is /dev/null, and so is
// standard output unless it is asked for; what it writes to standard error is kept (the first
// few KiB) so a failure can say why.
// Blocking: call it from a worker thread, never from the main loop.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct ProgramResult {
    bool Started = false;   // false: not found on PATH, or it could not start (Error says why)
    bool TimedOut = false;  // still running at the time-out, and killed
    int ExitCode = -1;      // its exit status when it ended by itself; -1 when a signal ended it
    std::string Error;      // the first line it wrote to standard error, or why it did not start
    std::string Output;     // what it wrote to standard output (the first few KiB), when asked for

    bool Succeeded() const { return Started && !TimedOut && ExitCode == 0; }
    std::string Describe() const;  // "exit 1: <first line>", "did not start: <reason>", ...
};

// `arguments[0]` is the program (a name looked up on PATH, or a path). An empty list does
// nothing and reports that it did not start.
ProgramResult RunProgram(const std::vector<std::string>& arguments, double timeoutSeconds, bool keepOutput = false);

}  // namespace engine
