// BrowserUrlOpener: opens an address in a new browser tab, after the same refusals and store
// mapping as the desktop (UrlMapping.h): only web addresses without spaces, quotes or controls,
// and "market://details?id=P" as the store's web page for a well-formed P. The page answers at
// once whether the tab opened (a browser that blocked it is logged by the page), and so does Done.
#pragma once

#include "platform/services/UrlOpener.h"

namespace engine {

class BrowserUrlOpener : public UrlOpener {
public:
    using UrlOpener::Open;
    void Open(std::string_view url, Done done) override;
};

}  // namespace engine
