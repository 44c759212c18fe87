// BrowserShareSheet: sharing through the browser's own share sheet (navigator.share, on phones)
// where there is one; elsewhere the same in-game sheet as the desktop, whose Copy button puts
// the text on the browser's clipboard.
#pragma once

#include "platform/overlays/InGameShareSheet.h"

namespace engine {

class BrowserShareSheet : public ShareSheet {
public:
    BrowserShareSheet();
    void Share(const std::string& title, const std::string& text) override;

private:
    InGameShareSheet fallback;
};

}  // namespace engine
