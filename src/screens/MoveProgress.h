// MoveProgress: the side menu's "Move progress", which carries the player's progress to another
// device and back without an account. A popup over the level, in three pages:
//  - the code page: this device's progress as a transfer code (TransferCode.h), made afresh each
//    time it opens, with Copy (the clipboard) and "Enter a code";
//  - the entry page: the code field (CodeField.h) and Check; a code that cannot be used says
//    exactly why (damaged, another version, a value out of range) and changes nothing;
//  - the question: what the code holds beside what is here now ("Level 37, 120 coins - replace
//    level 12, 45 coins?"); only Yes replaces anything.
// Yes writes the whole progress in one save (ProgressTransfer.h; a save that does not go through
// changes nothing and says so, Yes trying again), then shows it as a start would:
// the spelling the code holds, its theme and sound at once, the gift clock from its gift period,
// and the level laid out again (ShowLevel), or, when the code holds no spelling yet, the route
// into the game (ShowRoute: the spelling choice), the level laid out as the screen comes back.
// Nothing is paid or reported by the move itself.
//
// The behaviour sits on the gameplay screen's node (its activation lays out a level left waiting
// for a spelling); its pages are wired in the scene.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/Behaviour.h"
#include "platform/Widgets.h"
#include "state/TransferCode.h"

namespace velkaro {

class CodeField;
class ThemeHandler;

class MoveProgress : public engine::Behaviour {
public:
    static constexpr const char* CopyText = "Copy";
    static constexpr const char* CopiedText = "Copied";
    static constexpr const char* NotCopiedText = "Not copied";
    static constexpr const char* NotSavedText =
        "Your progress could not be saved just now, so nothing has changed. Try Yes again in a moment.";

    // ---- wired in the scene ------------------------------------------------------------------
    engine::Node* Popup = nullptr;        // the whole popup; its backdrop keeps taps off the level
    engine::Node* CodePage = nullptr;     // the code and Copy
    engine::Node* EntryPage = nullptr;    // the field and Check
    engine::Node* ConfirmPage = nullptr;  // the question, Yes and No
    engine::TextLabel* CodeText = nullptr;
    engine::TextLabel* CopyCaption = nullptr;
    CodeField* Field = nullptr;
    engine::TextLabel* Problem = nullptr;   // what is wrong with the code entered; "" for nothing
    engine::TextLabel* Question = nullptr;  // "Level 37, 120 coins -\nreplace level 12, 45 coins?"
    ThemeHandler* Theme = nullptr;          // applies the theme the code holds (or the system's)
    std::function<void()> ShowLevel;        // lays out the current level (or the ending) on this screen
    std::function<void()> ShowRoute;        // into the game as the player stands (the spelling choice)
    std::function<void()> Announce;         // shows the toast set in Globals::ToastMessage

    // ---- operations bound to the controls ------------------------------------------------------
    void Open();       // the code page, with this device's code
    void Copy();       // the code on the clipboard
    void EnterCode();  // the entry page, the field empty
    void CheckCode();  // the question, or what is wrong with the code
    void Replace();    // Yes: the progress of the code replaces this one
    void Back();       // the page before (the question's No, the entry page's Back)
    void Close();

    std::string ShownCode() const { return code; }  // the code page's code, with its dashes

protected:
    void OnActivate() override;

private:
    void ShowPage(engine::Node* page);
    void ApplyImported(const TransferredProgress& imported);

    std::string code;
    std::optional<TransferredProgress> incoming;  // read from the field, waiting for Yes
    bool layOutWhenShown = false;                 // a code with no spelling: the level is laid out once one is chosen
};

}  // namespace velkaro
