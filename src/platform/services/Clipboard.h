// ClipboardService: the system's clipboard, for a text the player copies out of the game (a
// transfer code) or pastes into it. A platform without one copies nothing and pastes "".
#pragma once

#include <functional>
#include <string>

namespace engine {

class ClipboardService {
public:
    virtual ~ClipboardService() = default;
    virtual bool Copy(const std::string& text) = 0;  // true when the text is on the clipboard
    virtual std::string Paste() = 0;                 // the clipboard's text; "" when none or unreadable
};

// A clipboard made of a front end's two calls; a missing call copies nothing or pastes "".
class FunctionClipboard : public ClipboardService {
public:
    using CopyCall = std::function<bool(const std::string&)>;
    using PasteCall = std::function<std::string()>;
    FunctionClipboard(CopyCall copy, PasteCall paste) : theCopy(std::move(copy)), thePaste(std::move(paste)) {}

    bool Copy(const std::string& text) override { return theCopy && theCopy(text); }
    std::string Paste() override { return thePaste ? thePaste() : std::string(); }

private:
    CopyCall theCopy;
    PasteCall thePaste;
};

}  // namespace engine
