// AccessibleNames: what a screen reader calls the buttons that show only a picture, by node name.
// The other names come from the scene's own labels (render/AccessibleTree.h); prices come from
// the game's constants, as on screen.
#pragma once

#include "platform/Node.h"

namespace velkaro::scene {

// Gives every icon-only button below `root` (a Button with no label under it) whose name is in
// the table its spoken name. Run once the scene is built; a named node that does not exist is
// simply not there.
void NameIconButtons(engine::Node& root);

}  // namespace velkaro::scene
