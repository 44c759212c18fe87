// AnswerKeyHandler: the behaviour of one answer slot node. The gameplay controller copies the
// slot template once per letter and then drives each slot only through messages:
//   "SetText" (text)          the letter shown ("" empties the slot)
//   "MarkRevealed" (text)     the revealed look, and the letter
//   "SetIndex" (int)          the slot's position in the word
//   "SetImageIndicator" (text) "correct" shows the correct-answer mark, "none" hides it
// It also flashes its letter red for one second after a wrong complete answer (polling
// Globals::IsWrongAnswer, which the first slot to finish clears for all), and reports a tap to
// the controller. The slot keeps no answer state: the controller's AnswerKey record is the truth.
// Leaving the screen mid-flash ends the flash routine; the letter gets its colour back at once.
//
// Never by colour alone: the flash also gives the tile a thick outline in the flash colour for
// its second and shakes the slot (the animator's "Shake", which stands still when the system
// asks for less motion, so the outline stays the cue then); a revealed slot shows RevealedMark
// beside its tint, and a screen reader hears it ("C, revealed").
#pragma once

#include <string>

#include "platform/Behaviour.h"
#include "platform/Geometry.h"
#include "platform/Widgets.h"

namespace velkaro {

class AnswerKeyHandler : public engine::Behaviour {
public:
    AnswerKeyHandler();

    // ---- scene-wired ---------------------------------------------------------------------
    engine::Node* ImageIndicator = nullptr;  // the correct-answer mark inside the slot
    engine::Node* RevealedMark = nullptr;    // shown on a revealed slot, beside its tint
    // The look of an empty and of a filled slot's face (the slot node's own image). A revealed
    // slot keeps the revealed tint whatever it shows.
    engine::Color EmptyTint = engine::Colors::White;
    engine::Color FilledTint = engine::Colors::White;
    float EmptyOutlineWidth = 0.0f;
    float FlashOutlineWidth = 8.0f;  // the tile's outline while its letter flashes
    // The flashing letter's own outline: the flash red does not read on the revealed tint, so the
    // letter carries a rim of this colour while it is red.
    engine::Color FlashLetterOutline = engine::Colors::White;
    float FlashLetterOutlineWidth = 4.0f;
    std::string RevealedSuffix = ", revealed";  // after the letter, for a screen reader

    static constexpr engine::Color FlashColor = engine::Color::FromRGBA8(0xCF, 0x05, 0x05);
    static constexpr engine::Color RevealedTint = engine::Color::FromRGBA8(255, 132, 132, 255);

    void HandleClick();  // a tap on the slot: take its letter out (unless revealed)

    int GlobalIndex() const { return globalIndex; }  // for tests
    bool IsFlashing() const { return isAnimating; }

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnStart() override;
    void OnFrame() override;

private:
    void SetText(const std::string& newText);
    void MarkRevealed(const std::string& newText);
    void SetIndex(int index);
    void SetImageIndicator(const std::string& type);
    engine::Routine RevertToNormal();
    void UpdateFace();

    engine::TextLabel* textComponent = nullptr;
    int globalIndex = 0;
    engine::Color origColor;
    bool isAnimating = false;
    bool isRevealedLook = false;    // presentation only: keeps the revealed tint
    float origOutlineWidth = 0.0f;  // the tile's outline before the flash
    engine::Color origOutlineColor;
    float origLetterOutlineWidth = 0.0f;  // the letter's outline before the flash
    engine::Color origLetterOutline;
    void EndFlash();
};

}  // namespace velkaro
