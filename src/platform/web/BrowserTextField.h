// BrowserTextField: the page's one text field (page/js/text-field.js), an input element laid over
// the game's own field while the game asks for a text: a phone brings up its keyboard for it, a
// paste goes in, a screen reader reads it. The game places it in canvas units; once a frame the
// runtime turns that into the page's CSS pixels (Sync) and tells the page only when it moved.
// What the player types comes back through velkaro_text_field (WebRuntime.cpp).
#pragma once

#include <string>

#include "platform/render/Letterbox.h"
#include "platform/services/TextField.h"

namespace engine {

class BrowserTextField : public TextField {
public:
    void Open(Vec2 centre, Vec2 size, const Request& request) override;
    void Place(Vec2 centre, Vec2 size) override;
    void Close() override;
    bool IsOpen() const override { return open; }
    std::string Text() const override { return theText; }

    // After each frame: the field's place in CSS pixels of the canvas's box, sent when it changed.
    void Sync(const Letterbox& box, double devicePixelRatio);
    void Typed(std::string text);  // the page's answer: what the field holds now

private:
    Vec2 theCentre, theSize;
    std::string theText;
    bool open = false;
    double sent[4] = {-1, -1, -1, -1};  // the last place sent: left, top, width, height
};

}  // namespace engine
