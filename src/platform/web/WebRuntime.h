// WebRuntime: the web front end's main loop, turned inside out. A page cannot loop: the page
// (velkaro-page.js) calls the module when it starts, for every frame, and for every input
// event, through the functions this exports (velkaro_start, velkaro_frame, ...). The game's own
// entry point (src/main_web.cpp) only registers how to build the scene.
//
// Frames (velkaro_frame returns when the next one is wanted):
//  - while anything moves (a frame painted, input arrived) and for IdleAfter seconds after, or
//    while keys wait for a frame of their own (KeyQueue.h), the next animation frame;
//  - then, on a still screen, no animation frame at all: a timer for the engine's next due time
//    (Engine::SecondsUntilDue: a timed routine, a repeating call, the platform's own timers), run
//    straight from the timer, or no timer when nothing is due; input wakes the page at once. A
//    frame that paints brings animation frames back.
//
// After each frame the page gets what a screen reader should know (AccessibleLayer.h: the
// accessible nodes when they changed, the announcements) and answers with what the player did
// on its layer (velkaro_press, velkaro_focus).
//
// The page tells the game what the system asks for (velkaro_preferences: reduced motion, a dark
// theme; Accessibility.h) before it starts it and whenever its media queries change.
//
// The start is split into short tasks, so that a phone's page answers while it loads: each call
// of velkaro_start does one step (the engine, the pieces of WebGame::PrepareNext that fit in
// StartSliceSeconds, the scene, its loading) and says whether another is due; the first frame
// steps the engine once, and its walk makes textures for StartSliceSeconds a frame (the frames
// after it walk again without stepping) and paints only once it has them all
// (SceneWalk::SetTextureBudget).
#pragma once

#include <functional>
#include <memory>

#include "platform/Node.h"

namespace engine {

struct WebGame {
    std::function<void()> ResetLaunchState;  // fresh statics before the scene is built
    std::function<std::unique_ptr<Node>()> BuildScene;
    // One piece of the work BuildScene would do, done ahead in a task of its own (a clip to
    // synthesise); false when none is left. Empty: nothing is done ahead.
    std::function<bool()> PrepareNext;
};

class WebRuntime {
public:
    static constexpr double IdleAfter = 0.5;            // seconds without paint or input
    static constexpr double MaxFrameSeconds = 0.25;     // a stall is not replayed as one huge step
    static constexpr double ShortestSleep = 0.004;      // seconds: a due time closer than this waits this
    static constexpr double StartSliceSeconds = 0.006;  // a frame's texture making until the first paint

    static void Register(WebGame game);  // from main(), before the page starts the game
};

}  // namespace engine
