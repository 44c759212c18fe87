// Template: a function that builds a fresh subtree (nodes, components and their wiring inside
// the subtree). Copying a template under a parent (Engine::Instantiate) attaches what it built;
// the copy's creation hooks, and activation hooks when it is active, run at once.
#pragma once

#include <functional>
#include <memory>

#include "platform/Node.h"

namespace engine {

using Template = std::function<std::unique_ptr<Node>()>;

}  // namespace engine
