// TypingBeneath: a behaviour standing for the game under a platform overlay (the sponsored
// card, the share sheet). It keeps the letters that reach it and whether it ever saw Escape held.
#pragma once

#include <string>

#include "platform/Behaviour.h"
#include "platform/Engine.h"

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

// Types `letters` one a frame, each down and up within its frame.
template <class Runner>
void TypeLetters(Runner& runner, const std::string& letters)
{
    for (char c : letters) {
        runner.TypeKey(Key::Letter(c));
        runner.Step();
    }
}

}  // namespace engine
