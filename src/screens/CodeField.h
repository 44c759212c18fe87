// CodeField: the field in which the player enters a transfer code from another device.
//  - On a desktop it takes the keys typed while it is shown: letters and digits (every one, so
//    that a mistyped O can be named rather than dropped), Backspace or Delete to take the last one
//    back, Ctrl+V for the clipboard's text. It shows them in the code's groups, the places still
//    to type as dots ("3K7QM-XW2··-·····-·····"), so the player sees how far they are.
//  - Where the platform has a text field of its own (a browser's, which brings up a phone's
//    keyboard and takes a paste), it lays that over itself while it is shown, keeps it in place
//    and reads what it holds; its own text then stays blank beneath.
//  - Enter (released, while no button has the keyboard's focus) runs OnEnter; Escape and Tab stay
//    the screen's, as anywhere.
// The field holds at most MaxSymbols; a code has fewer, so one symbol too many can still be told.
#pragma once

#include <functional>
#include <string>

#include "platform/Accessibility.h"
#include "platform/Behaviour.h"
#include "platform/Geometry.h"
#include "platform/Widgets.h"

namespace velkaro {

class CodeField : public engine::Behaviour {
public:
    static constexpr int MaxSymbols = 32;

    // ---- wired in the scene ------------------------------------------------------------------
    engine::TextLabel* TextDisplay = nullptr;  // the symbols typed, grouped, and dots for the rest
    std::string Placeholder;                   // the platform's field shows it while empty
    std::string Name;                          // what the field is for, for a screen reader
    engine::Accessible* Spoken = nullptr;      // told the name and what is typed ("Transfer code: 3K7QM-X")
    std::function<void()> OnEnter;             // Enter released in the field
    std::function<void()> OnChange;            // what it holds changed (typed, deleted, pasted)

    std::string Symbols() const { return symbols; }  // as typed, upper case, without spaces or dashes
    void Clear();
    void TakeKeys();  // a tap on the field: the platform's field takes the focus again

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFrame() override;
    void OnGuiEvent(const engine::GuiEvent& event) override;

private:
    void Set(std::string typed);  // normalised and cut to MaxSymbols; calls OnChange when it changed
    void Show();
    void PlaceOwnField();

    std::string symbols;
    bool usesOwnField = false;  // the platform's field is open over this one
    bool returnDown = false;    // Enter went down while the field was shown
};

}  // namespace velkaro
