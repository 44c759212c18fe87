/*
 * Keeps the field's place, text and open state on the module's side. Open and Place store canvas
 * units, which Sync converts after each frame, and Typed updates the copy that Text returns.
 */
#include "platform/web/BrowserTextField.h"

#include <cmath>

#include "platform/web/Browser.h"

namespace engine {

void BrowserTextField::Open(Vec2 centre, Vec2 size, const Request& request)
{
    theCentre = centre;
    theSize = size;
    theText = request.Text;
    open = true;
    for (double& v : sent) v = -1;  // placed again at the next Sync
    vk_text_field_open(request.Label.c_str(), request.Placeholder.c_str(), request.Text.c_str(), request.MaxLength);
}

void BrowserTextField::Place(Vec2 centre, Vec2 size)
{
    theCentre = centre;
    theSize = size;
}

void BrowserTextField::Close()
{
    if (!open) return;
    open = false;
    vk_text_field_close();
}

void BrowserTextField::Sync(const Letterbox& box, double devicePixelRatio)
{
    if (!open) return;
    const double ratio = devicePixelRatio > 0.0 ? devicePixelRatio : 1.0;
    const Vec2 middle = box.ToPixels(theCentre);
    const double w = theSize.X * box.Scale() / ratio, h = theSize.Y * box.Scale() / ratio;
    // From centre to top-left corner: a middle at 300 device pixels, ratio 2 and w 100 give left
    // 300 / 2 - 50 = 100.
    const double place[4] = {middle.X / ratio - w / 2, middle.Y / ratio - h / 2, w, h};
    bool moved = false;
    // Compared with the last place sent, not the last frame's, so a slow drift still adds up past
    // a quarter pixel.
    for (int i = 0; i < 4; ++i) moved = moved || std::abs(place[i] - sent[i]) > 0.25;
    if (!moved) return;
    for (int i = 0; i < 4; ++i) sent[i] = place[i];
    vk_text_field_place(place[0], place[1], place[2], place[3]);
}

void BrowserTextField::Typed(std::string text)
{
    if (open) theText = std::move(text);
}

}  // namespace engine
