// The "Move progress" popup of the gameplay screen: the transfer code with Copy, the field for a
// code from another device, and the question before anything is replaced (MoveProgress.h).
#pragma once

#include "platform/Node.h"

namespace velkaro {
class MoveProgress;
class ThemeHandler;
}  // namespace velkaro

namespace velkaro::scene {

// Builds "PopupMoveProgress" under the gameplay screen, switched off, and wires `move` to it.
engine::Node& BuildMoveProgressPopup(engine::Node& screen, MoveProgress& move, ThemeHandler& theme);

}  // namespace velkaro::scene
