/*
 * Runs coroutines and repeating callbacks from one task list, against a frame number and a game
 * time set through SetClock. A coroutine runs until a wait stores in its task the handle to resume
 * and the earliest frame and time; RunDue resumes it once both are reached. Awaiting another
 * routine moves Current down to the child, and the child's end moves it back to the parent. Kill
 * marks a task Dead and frees what it holds, but the entry stays listed until Compact, so
 * references and indices hold while tasks run.
 */
#include "platform/Scheduler.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <string>

#include "platform/Log.h"

namespace engine {

namespace {
// Frame times are sums of doubles; a wait of 1.0 s over sixty frames of 1/60 s must still end
// on the sixtieth frame.
constexpr double TimeEpsilon = 1e-7;
}  // namespace

// ---- Routine -------------------------------------------------------------------------------

Routine& Routine::operator=(Routine&& other) noexcept
{
    // Without this test a self-assignment would destroy the coroutine frame it is meant to keep.
    // Clearing the other handle leaves the frame with one owner.
    if (this != &other) {
        Reset();
        theHandle = other.theHandle;
        other.theHandle = {};
    }
    return *this;
}

void Routine::Reset()
{
    if (theHandle) {
        theHandle.destroy();
        theHandle = {};
    }
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept
{
    promise_type& child = theHandle.promise();
    child.Continuation = parent;
    // The child shares its parent's task, so a wait at any depth of the chain sets the resume time
    // of that one task.
    child.Task = parent.promise().Task;
    if (child.Task) child.Task->Current = theHandle;
    return theHandle;  // run the awaited routine now, up to its first wait
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) noexcept
{
    promise_type& p = finished.promise();
    RoutineTask* task = p.Task;
    // After a failure the parent is not resumed, even though it is still waiting: the exception
    // ends the whole chain, not just the routine that threw.
    if (p.Continuation && !(task && task->Failed)) {
        if (task) task->Current = p.Continuation;
        return p.Continuation;  // the awaiting routine goes on at once
    }
    if (task) task->Dead = true;  // the chain has ended; the scheduler frees it
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() noexcept
{
    std::string what = "unknown exception";
    try {
        // Rethrows the exception being handled, which is the only way to reach its type and
        // message here.
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Log::Error("A timed routine failed and was ended: " + what);
    if (Task) Task->Failed = true;
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept
{
    RoutineTask* task = h.promise().Task;
    if (!task || !task->Sched) return;
    task->Current = h;
    // The frame bound makes a wait of 0 seconds, started in frame 10, end in frame 11 and not
    // within the same RunDue.
    task->ResumeFrame = task->Sched->Frame() + 1;
    task->ResumeAt = task->Sched->Now() + Seconds;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept
{
    RoutineTask* task = h.promise().Task;
    if (!task || !task->Sched) return;
    task->Current = h;
    task->ResumeFrame = task->Sched->Frame() + 1;
    task->ResumeAt = task->Sched->Now();
}

// ---- Scheduler -----------------------------------------------------------------------------

Scheduler::~Scheduler()
{
    Clear();
}

void Scheduler::Clear()
{
    // Frames are destroyed first so that nothing they own outlives the tasks.
    for (auto& task : tasks) {
        task->Top.Reset();
        task->Call = nullptr;
    }
    tasks.clear();
}

RoutineHandle Scheduler::Start(Behaviour& owner, Routine routine)
{
    if (!routine.Valid()) return {};
    auto task = std::make_unique<RoutineTask>();
    task->Id = nextId++;
    task->Owner = &owner;
    task->Sched = this;
    task->Current = routine.GetHandle();
    routine.GetHandle().promise().Task = task.get();
    task->Top = std::move(routine);
    RoutineTask& ref = *task;
    // The task is listed before its first pass because that pass may start further routines. The
    // vector may then reallocate, but ref points at the heap object and stays valid.
    tasks.push_back(std::move(task));
    Resume(ref);
    return {ref.Id};
}

RoutineHandle Scheduler::Repeat(Behaviour& owner, std::function<void()> call, double firstDelay, double period)
{
    auto task = std::make_unique<RoutineTask>();
    task->Id = nextId++;
    task->Owner = &owner;
    task->Sched = this;
    task->Repeating = true;
    task->Call = std::move(call);
    task->ResumeFrame = theFrame + 1;
    task->NextAt = theNow + firstDelay;
    task->Period = period;
    const uint64_t id = task->Id;
    tasks.push_back(std::move(task));
    return {id};
}

void Scheduler::Resume(RoutineTask& task)
{
    task.Running = true;
    task.Current.resume();
    task.Running = false;
    // Carries out a Kill that was put off while the coroutine was on the stack, and also frees one
    // that finished or failed by itself.
    if (task.Cancelled || task.Dead || task.Failed) Kill(task);
}

void Scheduler::Kill(RoutineTask& task)
{
    task.Dead = true;
    anyDead = true;
    if (task.Running) {
        task.Cancelled = true;  // it is on the stack; freed once it suspends
        return;
    }
    task.Top.Reset();
    task.Call = nullptr;
}

RoutineTask* Scheduler::FindTask(uint64_t id) const
{
    // Ids start at 1 and are not reused, so a handle with id 0 finds nothing.
    for (const auto& t : tasks)
        if (t->Id == id) return t.get();
    return nullptr;
}

void Scheduler::Stop(RoutineHandle handle)
{
    if (RoutineTask* t = FindTask(handle.Id); t && !t->Dead) Kill(*t);
}

void Scheduler::StopRoutinesOf(const Behaviour& owner)
{
    // Kill can destroy a coroutine frame and run its locals' destructors; an index stays usable if
    // one of them adds a task, where an iterator might not.
    for (size_t i = 0; i < tasks.size(); ++i) {
        RoutineTask& t = *tasks[i];
        if (t.Owner == &owner && !t.Repeating && !t.Dead) Kill(t);
    }
}

void Scheduler::StopAllOf(const Behaviour& owner)
{
    for (size_t i = 0; i < tasks.size(); ++i) {
        RoutineTask& t = *tasks[i];
        if (t.Owner == &owner && !t.Dead) Kill(t);
    }
}

bool Scheduler::IsRunning(RoutineHandle handle) const
{
    const RoutineTask* t = FindTask(handle.Id);
    return t && !t->Dead;
}

size_t Scheduler::CountOf(const Behaviour& owner) const
{
    return std::count_if(tasks.begin(), tasks.end(), [&](const auto& t) { return t->Owner == &owner && !t->Dead; });
}

size_t Scheduler::RunDue()
{
    size_t ran = 0;
    // Index loop: tasks started while this runs are appended and not due before the next frame.
    for (size_t i = 0; i < tasks.size(); ++i) {
        RoutineTask& t = *tasks[i];
        if (t.Dead || t.Running || theFrame < t.ResumeFrame) continue;
        // The next due time is set before the call runs. With NextAt 1.0, Period 0.5 and the clock
        // at 2.2, NextAt steps through 1.5 and 2.0 to 2.5: one call is made and the missed ones
        // are dropped. A period of 0 leaves the loop after one step and relies on ResumeFrame to
        // hold the call to once a frame.
        if (t.Repeating) {
            if (theNow + TimeEpsilon < t.NextAt) continue;
            // Keep the cadence: the next call is due a whole number of periods after the first.
            do t.NextAt += t.Period;
            while (t.Period > 0 && t.NextAt <= theNow + TimeEpsilon);
            if (t.Period <= 0) t.ResumeFrame = theFrame + 1;
            ++ran;
            t.Running = true;
            try {
                t.Call();
            } catch (const std::exception& e) {
                Log::Error(std::string("A repeating call failed: ") + e.what());
            }
            t.Running = false;
            if (t.Cancelled) Kill(t);
        } else if (theNow + TimeEpsilon >= t.ResumeAt) {
            ++ran;
            Resume(t);
        }
    }
    return ran;
}

double Scheduler::SecondsUntilDue() const
{
    // Infinity survives the final max when nothing waits, while an overdue task gives a negative
    // difference that becomes 0.
    double due = std::numeric_limits<double>::infinity();
    for (const auto& task : tasks) {
        const RoutineTask& t = *task;
        if (t.Dead || t.Running) continue;
        const double at = !t.Repeating ? t.ResumeAt : t.Period > 0 ? t.NextAt : theNow;
        due = std::min(due, at - theNow);  // a frame that long finds it due (TimeEpsilon)
    }
    return std::max(due, 0.0);
}

void Scheduler::Compact()
{
    if (!anyDead) return;
    // Cleared before the sweep: a dead task that is still running is kept, and the second Kill
    // after it returns sets the flag again.
    anyDead = false;
    for (auto& t : tasks)
        if (t->Dead && !t->Running) {
            t->Top.Reset();
            t->Call = nullptr;
        }
    std::erase_if(tasks, [](const auto& t) { return t->Dead && !t->Running; });
}

}  // namespace engine
