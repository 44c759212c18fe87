// HeadlessRunner: drives an engine on the headless platform the way a player would: frames of a
// chosen length (the clocks move with them), key presses and releases, taps on nodes.
// Input given between frames is delivered with the next frame.
#pragma once

#include "platform/Engine.h"
#include "platform/headless/HeadlessPlatform.h"

namespace engine {

class HeadlessRunner {
public:
    HeadlessRunner(HeadlessPlatform& platform, Engine& engine) : thePlatform(platform), theEngine(engine) {}

    static constexpr double DefaultFrame = 1.0 / 60.0;

    void Step(double frameSeconds = DefaultFrame);  // one frame
    void StepFrames(int frames, double frameSeconds = DefaultFrame);
    void StepSeconds(double seconds, double frameSeconds = DefaultFrame);  // whole frames, rounded up

    void PressKey(int code);    // goes down in the next frame
    void ReleaseKey(int code);  // released in the next frame
    void TypeKey(int code);     // down and up in the next frame
    void PointerDown(Vec2 canvasPoint);
    void PointerUp(Vec2 canvasPoint);
    // Presses and releases at the middle of the node in the next frame, then runs that frame.
    // Returns false (and runs no frame) when the node is not active in the hierarchy.
    bool Tap(const Node& node);

    FrameInput& PendingInput() { return input; }

private:
    HeadlessPlatform& thePlatform;
    Engine& theEngine;
    FrameInput input;
};

}  // namespace engine
