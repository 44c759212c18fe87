#include "platform/web/AccessibleLayer.h"

#include <vector>

#include "platform/Engine.h"
#include "platform/web/Browser.h"

namespace engine {

namespace {

// The button of node `id` among those a tap could reach now, or null.
Button* Reachable(Engine& engine, uint64_t id)
{
    std::vector<Button*> reachable;  // one request a player's action: no buffer worth keeping
    engine.ReachableButtons(reachable);
    for (Button* b : reachable)
        if (b->GetNode().Id() == id) return b;
    return nullptr;
}

int RoleNumber(AccessibleRole role)
{
    switch (role) {
        case AccessibleRole::Button:
            return AccessibleLayer::RoleButton;
        case AccessibleRole::Dialog:
            return AccessibleLayer::RoleDialog;
        default:
            return AccessibleLayer::RoleText;
    }
}

int Flags(const AccessibleNode& n)
{
    int flags = 0;
    if (n.Disabled) flags |= AccessibleLayer::Disabled;
    if (n.Focused) flags |= AccessibleLayer::Focused;
    if (n.Checked >= 0) flags |= AccessibleLayer::Switch;
    if (n.Checked > 0) flags |= AccessibleLayer::SwitchOn;
    return flags;
}

}  // namespace

void AccessibleLayer::Publish(const Letterbox& box, double devicePixelRatio)
{
    const AccessibleFrame& frame = tree.Frame();
    const bool moved = !(box.Viewport() == sentBox.Viewport()) || devicePixelRatio != sentRatio;
    if (!sent || tree.Changed() || moved) SendNodes(frame, box, devicePixelRatio);
    for (const Announcement& a : frame.Announcements)
        vk_announce(a.Text.c_str(), a.Level == Politeness::Assertive ? 1 : 0);
}

void AccessibleLayer::SendNodes(const AccessibleFrame& frame, const Letterbox& box, double devicePixelRatio)
{
    // Canvas units to CSS pixels of the canvas element: the letterbox's scale and offset, in
    // device pixels, over the pixel ratio (as the tests' probe answers).
    const double ratio = devicePixelRatio > 0.0 ? devicePixelRatio : 1.0;
    const double scale = box.Scale() / ratio;
    const double left = box.Viewport().X / ratio, top = box.Viewport().Y / ratio;
    numbers.clear();
    names.clear();
    for (size_t i = 0; i < frame.Nodes.size(); ++i) {
        const AccessibleNode& n = frame.Nodes[i];
        numbers.insert(numbers.end(), {static_cast<double>(n.Id), static_cast<double>(RoleNumber(n.Role)),
                                       static_cast<double>(Flags(n)), left + n.X * scale, top + n.Y * scale,
                                       n.W * scale, n.H * scale});
        if (i > 0) names += '\n';
        for (char c : n.Name) names += c == '\n' ? ' ' : c;  // one name a line
    }
    vk_accessible_nodes(numbers.data(), static_cast<int>(frame.Nodes.size()), names.c_str());
    sentBox = box;
    sentRatio = devicePixelRatio;
    sent = true;
}

void AccessibleLayer::Press(Engine& engine, uint64_t id)
{
    engine.MainThread().Post([&engine, id] {
        Button* button = Reachable(engine, id);
        if (!button || !button->OnClick) return;
        auto call = button->OnClick;  // the handler may replace the button's own
        Engine::Guard("button", [&] { call(); });
    });
}

void AccessibleLayer::Focus(Engine& engine, uint64_t id)
{
    engine.MainThread().Post([&engine, id] {
        if (id == 0)
            engine.SetFocusedButton(nullptr);
        else if (Button* button = Reachable(engine, id))
            engine.SetFocusedButton(button);
    });
}

}  // namespace engine
