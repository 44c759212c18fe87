// BrowserUrlOpener: opens an address in a new browser tab, after the same refusals and store
// mapping as the desktop (UrlMapping.h): only web addresses without spaces, quotes or controls,
// and "market://details?id=P" as the store's web page for a well-formed P. A browser that
// blocks the new tab is logged.
#pragma once

#include "platform/services/UrlOpener.h"

namespace engine {

class BrowserUrlOpener : public UrlOpener {
public:
    void Open(std::string_view url) override;
};

}  // namespace engine
