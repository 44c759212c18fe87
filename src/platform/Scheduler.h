// Scheduler: the engine's list of timed routines and repeating calls, in the order they were
// started. Engine::Step runs it once a frame (step 6). Behaviours reach it through their own
// StartRoutine / InvokeRepeating; nothing else should need it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Routine.h"

namespace engine {

class Behaviour;
class Scheduler;

struct RoutineTask {
    uint64_t Id = 0;
    Behaviour* Owner = nullptr;  // non-owning; the task is destroyed before its owner is freed
    Scheduler* Sched = nullptr;  // non-owning; the scheduler that runs it
    bool Repeating = false;
    // Routine tasks
    Routine Top;
    std::coroutine_handle<> Current;  // the innermost suspended routine of the chain
    uint64_t ResumeFrame = 0;         // not before this frame
    double ResumeAt = 0.0;            // not before this game time
    bool Running = false;
    bool Cancelled = false;
    bool Failed = false;
    // Repeating calls
    std::function<void()> Call;
    double NextAt = 0.0;
    double Period = 0.0;

    bool Dead = false;
};

class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    // Clock of the frame being run; waits read it.
    uint64_t Frame() const { return theFrame; }
    double Now() const { return theNow; }
    void SetClock(uint64_t frame, double now)
    {
        theFrame = frame;
        theNow = now;
    }

    RoutineHandle Start(Behaviour& owner, Routine routine);  // runs the first pass at once
    RoutineHandle Repeat(Behaviour& owner, std::function<void()> call, double firstDelay, double period);
    void Stop(RoutineHandle handle);
    void StopRoutinesOf(const Behaviour& owner);   // routines only; repeating calls live on
    void StopAllOf(const Behaviour& owner);        // routines and repeating calls
    bool IsRunning(RoutineHandle handle) const;    // started and not yet ended
    size_t CountOf(const Behaviour& owner) const;  // live routines and repeating calls

    size_t RunDue();  // resumes what is due, in start order; how many routines and calls ran
    // Seconds of game time from Now() until a routine or repeating call is due (0: the next
    // frame); infinity when none is waiting. For front ends that sleep while nothing is due.
    double SecondsUntilDue() const;
    void Compact();  // forgets ended tasks; called between frames
    void Clear();    // ends everything at once (engine shut-down)

private:
    void Resume(RoutineTask& task);
    void Kill(RoutineTask& task);
    RoutineTask* FindTask(uint64_t id) const;

    std::vector<std::unique_ptr<RoutineTask>> tasks;
    uint64_t nextId = 1;
    uint64_t theFrame = 0;
    double theNow = 0.0;
    bool anyDead = false;
};

}  // namespace engine
