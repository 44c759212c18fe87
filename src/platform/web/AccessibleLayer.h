// AccessibleLayer: the module's side of the page's accessible layer (page/js/accessible.js), the
// DOM a screen reader reads over the aria-hidden canvas. Each frame the canvas renderer's walk
// fills the frame's accessible tree (render/AccessibleTree.h); Publish then hands the page:
//  - the nodes (vk_accessible_nodes), only when they differ from the last ones sent or the canvas
//    moved in the page, so a still screen costs the page nothing: per node its id, role, state
//    and rectangle in CSS pixels of the canvas, and the names one a line;
//  - the frame's announcements (vk_announce), each once, polite or assertive as raised.
// The page answers with what the player did on the layer (a screen reader's activation, the
// focus it moved), which Press and Focus take into the next frame, from the main-thread queue,
// as a tap and Tab would: only a button a tap could reach now counts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/AccessibleTree.h"
#include "platform/render/Letterbox.h"

namespace engine {

class Engine;

class AccessibleLayer {
public:
    // Per node, in this order (what vk_accessible_nodes gets, NodeNumbers numbers a node).
    static constexpr int NodeNumbers = 7;  // id, role, flags, x, y, width, height
    enum Role { RoleButton = 0, RoleText = 1, RoleDialog = 2 };
    enum Flag { Disabled = 1, Focused = 2, Switch = 4, SwitchOn = 8 };

    AccessibleTree& Tree() { return tree; }

    // After the frame's draw filled Tree(): sends what changed and the announcements.
    void Publish(const Letterbox& box, double devicePixelRatio);

    // The page's requests, run in `engine`'s next frame (the main-thread queue). Press runs the
    // button's operation as a tap on it would; Focus moves the keyboard focus to it, and id 0
    // takes the focus away. A node that is no button a tap could reach now (gone, disabled,
    // beneath a popup) is ignored.
    static void Press(Engine& engine, uint64_t id);
    static void Focus(Engine& engine, uint64_t id);

private:
    void SendNodes(const AccessibleFrame& frame, const Letterbox& box, double devicePixelRatio);

    AccessibleTree tree;
    std::vector<double> numbers;  // kept from one send to the next: a change allocates little
    std::string names;
    Letterbox sentBox;
    double sentRatio = 0.0;
    bool sent = false;
};

}  // namespace engine
