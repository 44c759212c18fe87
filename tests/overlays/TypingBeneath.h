// TypingBeneath: a behaviour standing for the game under a platform overlay (the sponsored
// card, the share sheet). It keeps the letters that reach it and whether it ever saw Escape held.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Behaviour.h"
#include "platform/Engine.h"
#include "platform/Widgets.h"

namespace engine {

class TypingBeneath : public Behaviour {
public:
    std::string Typed;
    bool SawEscapeHeld = false;

protected:
    void OnFrame() override
    {
        if (Input().GetKey(Key::Escape)) SawEscapeHeld = true;
    }
    void OnGuiEvent(const GuiEvent& e) override
    {
        if (e.Type == GuiEvent::Kind::KeyUp && Key::IsLetter(e.KeyCode)) Typed += e.KeyName;
    }
};

// The world an overlay opens over: a button filling the canvas that counts the taps reaching it
// (`taps`), and the game's keys beneath (`beneath` observes them).
inline std::unique_ptr<Node> WorldBeneathAnOverlay(int& taps, TypingBeneath*& beneath)
{
    auto world = std::make_unique<Node>("World");
    world->Rect.Size = {1080, 1920};
    Node& button = world->AddChild(std::make_unique<Node>("BtnBeneath"));
    button.Rect.Size = {1080, 1920};
    button.Add<Button>([&taps] { ++taps; });
    beneath = &world->Add<TypingBeneath>();
    return world;
}

// Types `letters` one a frame, each down and up within its frame.
template <class Runner>
void TypeLetters(Runner& runner, const std::string& letters)
{
    for (char c : letters) {
        runner.TypeKey(Key::Letter(c));
        runner.Step();
    }
}

// Types `letters`, holds Escape for some frames and then lets it go, checking that none of it
// reached `beneath` (an overlay above it owns the keyboard). Escape's release is left to act.
template <class Runner>
void TypeAndEscape(Runner& runner, const TypingBeneath& beneath, const std::string& letters)
{
    TypeLetters(runner, letters);
    runner.PressKey(Key::Escape);
    runner.StepFrames(10);
    EXPECT_EQ(beneath.Typed, "") << "no letter reaches the screen beneath";
    EXPECT_FALSE(beneath.SawEscapeHeld) << "nor a held Escape";
    runner.ReleaseKey(Key::Escape);
    runner.Step();
}

}  // namespace engine
