// DesktopAccessibility: the desktop's side of accessibility, from the start to the last frame.
// It reads what the desktop asks for (DesktopPreferences: speech, less motion, a dark theme) on
// a thread of its own while the window opens, hands reduced motion and the system's theme to the
// engine before the scene loads, and with speech on says after each frame what the frame brought
// (SelfVoicing over the frame's accessible tree: the announcements, the focused button's name as
// Tab moves). With speech off it costs nothing per frame.
#pragma once

#include <future>
#include <memory>

#include "platform/desktop/services/DesktopPreferences.h"
#include "platform/render/AccessibleTree.h"
#include "platform/render/SelfVoicing.h"
#include "platform/services/Speech.h"

namespace engine {

class Engine;

class DesktopAccessibility {
public:
    DesktopAccessibility(int argc, char** argv);  // starts reading the desktop's settings
    ~DesktopAccessibility();

    void Apply(Engine& engine);       // before the scene loads: waits for the settings
    void AfterFrame(Engine& engine);  // after each frame's Step (and draw)

private:
    std::future<DesktopPreferences> reading;
    std::unique_ptr<SpeechService> speech;
    std::unique_ptr<SelfVoicing> voicing;
    AccessibleTree tree;
};

}  // namespace engine
