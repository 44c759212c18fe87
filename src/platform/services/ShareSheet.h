// ShareSheet: offers a text to the user's other apps (on a desktop, an in-game sheet with a
// Copy button). No target is preselected; nothing is returned.
#pragma once

#include <string>

namespace engine {

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    virtual void Share(const std::string& title, const std::string& text) = 0;
};

}  // namespace engine
