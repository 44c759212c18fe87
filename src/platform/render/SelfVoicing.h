// SelfVoicing: a front end's own voice, for a player without a screen reader of their own (the
// desktop, with --speak). After each frame it says what the frame's accessible tree
// (AccessibleTree.h) brought: its announcements, polite or assertive as raised, and, when the
// keyboard focus moved to another button, that button's name with its role and state ("Letter
// Q, button"; "Reveal a letter, 2 coins, button, unavailable"), and again when the focused
// button's name or state changes under the focus (the sound switch pressed by Enter).
#pragma once

#include <cstdint>
#include <string>

#include "platform/render/AccessibleTree.h"
#include "platform/services/Speech.h"

namespace engine {

class SelfVoicing {
public:
    explicit SelfVoicing(SpeechService& speech) : theSpeech(speech) {}

    void Speak(const AccessibleFrame& frame);

    // What Speak says for a focused node: its name, "button", and its state.
    static std::string Describe(const AccessibleNode& node);

private:
    SpeechService& theSpeech;
    uint64_t theFocused = 0;  // the node whose name was said last, 0 for none
    std::string theSaid;      // what was said for it
};

}  // namespace engine
