/*
 * Turns a test's calls into engine frames: input gathers in one pending FrameInput, and Step moves
 * the clocks, runs the frame and empties it.
 */
#include "platform/headless/HeadlessRunner.h"

#include <cmath>

namespace engine {

void HeadlessRunner::Step(double frameSeconds)
{
    thePlatform.Clock().Advance(frameSeconds);
    theEngine.Step(frameSeconds, input);
    // Without this the same presses would be delivered again in the next frame.
    input.Clear();
}

void HeadlessRunner::StepFrames(int frames, double frameSeconds)
{
    for (int i = 0; i < frames; ++i) Step(frameSeconds);
}

void HeadlessRunner::StepSeconds(double seconds, double frameSeconds)
{
    // The small subtraction absorbs rounding error: 60.0000000001 frames stays 60 instead of
    // becoming 61, while a true 60.6 still gives 61.
    const int frames = static_cast<int>(std::ceil(seconds / frameSeconds - 1e-9));
    StepFrames(frames, frameSeconds);
}

void HeadlessRunner::PressKey(int code)
{
    input.Keys.push_back({true, code});
}
void HeadlessRunner::ReleaseKey(int code)
{
    input.Keys.push_back({false, code});
}
void HeadlessRunner::TypeKey(int code)
{
    PressKey(code);
    ReleaseKey(code);
}

void HeadlessRunner::PointerDown(Vec2 p)
{
    input.Pointer.push_back({PointerEvent::Kind::Down, p});
}
void HeadlessRunner::PointerUp(Vec2 p)
{
    input.Pointer.push_back({PointerEvent::Kind::Up, p});
}

bool HeadlessRunner::Tap(const Node& node)
{
    if (!node.ActiveInHierarchy()) return false;
    const Vec2 at = node.CanvasCenter();
    PointerDown(at);
    PointerUp(at);
    // Input queued before the tap goes out in this frame too, ahead of it within its own list.
    Step();
    return true;
}

}  // namespace engine
