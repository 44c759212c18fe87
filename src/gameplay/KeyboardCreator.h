// KeyboardCreator: builds the on-screen QWERTY keyboard one frame after the gameplay screen is
// first shown. It measures the first row, works out one key width so that ten keys and eleven
// gaps fill it exactly, publishes it in Globals::KeyboardKeyWidth, and copies the key template
// once per character of the three row strings, centring each row. Keys live as long as the
// screen; levels come and go without rebuilding them. A screen left in the frame before the
// build lost the routine (deactivation ends routines): the next activation builds one frame later.
#pragma once

#include <string>

#include "platform/Behaviour.h"
#include "platform/Template.h"

namespace velkaro {

class KeyboardCreator : public engine::Behaviour {
public:
    // ---- scene-wired ---------------------------------------------------------------------
    engine::Node* Row1 = nullptr;
    engine::Node* Row2 = nullptr;
    engine::Node* Row3 = nullptr;
    engine::Template KeyTemplate;  // carries a KeyboardHandler, a label and its containers

    // ---- fixed in code -------------------------------------------------------------------
    int KeyWidth = 90;           // replaced by the computed width when the keyboard is built
    int HorizontalSpacing = 15;  // between keys and at both ends of the widest row
    std::string Row1keys = "QWERTYUIOP";
    std::string Row2keys = "ASDFGHJKL";
    std::string Row3keys = "@ZXCVBNM#";  // "@" is the reset key, "#" the delete key

    int TotalWidth() const { return totalWidth; }  // for tests

protected:
    void OnStart() override;
    void OnActivate() override;

private:
    engine::Routine BuildNextFrame();
    void CreateKeyboard();
    void CreateRow(engine::Node& row, const std::string& rowKeys);
    int GetInitialXCordinateForRow(int numLetters) const;

    int totalWidth = 0;
    bool isBuilt = false;
};

}  // namespace velkaro
