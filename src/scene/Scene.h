// The game's scene: every screen, the objects that live for the whole run, and their wiring.
// Content (sizes, colours, texts, pictures) lives in this folder, one file per screen, so the
// look can change without touching behaviour code.
#pragma once

#include <memory>

#include "platform/Node.h"

namespace velkaro::scene {

// Builds the whole scene, ready for Engine::LoadScene.
std::unique_ptr<engine::Node> BuildScene();

}  // namespace velkaro::scene
