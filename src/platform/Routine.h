// Timed routines: C++20 coroutines that wait on the engine's frame clock.
//
//   Routine Behaviour::Blink() {
//       co_await WaitSeconds(1.0);   // resumes on the first frame at least 1 s of frame time later
//       co_await NextFrame();        // resumes on the next frame
//       co_await OtherRoutine();     // runs it at once, resumes here when it has ended
//   }
//   StartRoutine(Blink());           // runs the first pass at once, up to its first wait
//
// A routine is owned by the behaviour that started it; deactivating that behaviour's node ends
// it for good (Node.h). Waits never resume in the frame in which they began, and count frame
// time, not the wall clock. An exception escaping a routine is logged and ends that routine.
#pragma once

#include <cstdint>

#include "platform/Coroutine.h"

namespace engine {

struct RoutineTask;

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle finished) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineTask* Task = nullptr;           // the scheduler entry running this chain
        std::coroutine_handle<> Continuation;  // the routine awaiting this one, if any
        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept;
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : theHandle(other.theHandle) { other.theHandle = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(theHandle); }
    bool Done() const { return !theHandle || theHandle.done(); }
    void Reset();  // destroys the coroutine frame (and, through it, any routine it awaits)
    Handle GetHandle() const { return theHandle; }

    // Awaiting a routine from another routine.
    bool await_ready() const noexcept { return Done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    explicit Routine(Handle h) : theHandle(h) {}
    Handle theHandle;
};

// co_await WaitSeconds(s): resume on the first later frame whose game time is at least s past now.
struct WaitSeconds {
    explicit WaitSeconds(double seconds) : Seconds(seconds) {}
    double Seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await NextFrame(): resume in the next frame's routine step.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Returned by StartRoutine / InvokeRepeating; 0 means "none". Ids are never reused in a run.
struct RoutineHandle {
    uint64_t Id = 0;
    explicit operator bool() const { return Id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

}  // namespace engine
