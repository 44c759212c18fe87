// InGameShareSheet: a desktop has no share sheet, so sharing shows one inside the game, over
// the current screen (in the engine's overlay layer): the title, the text, a "Copy" button that
// puts the text on the clipboard and a "Close" button. A backdrop keeps taps off the screen
// beneath while it is open. Sharing again replaces the open sheet.
#pragma once

#include <functional>
#include <string>

#include "platform/services/ShareSheet.h"

namespace engine {

class Node;

class InGameShareSheet : public ShareSheet {
public:
    // `copy` puts a text on the clipboard; false when it could not.
    using Clipboard = std::function<bool(const std::string&)>;
    explicit InGameShareSheet(Clipboard copy) : theCopy(std::move(copy)) {}

    void Share(const std::string& title, const std::string& text) override;

    static constexpr const char* NodeName = "ShareSheet";
    static Node* OpenSheet();  // the sheet on screen, or null

private:
    Clipboard theCopy;
};

}  // namespace engine
