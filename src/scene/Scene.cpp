#include "scene/Scene.h"

#include "levels/Levels.h"
#include "platform/Widgets.h"
#include "state/Globals.h"

namespace velkaro::scene {

using engine::Node;

std::unique_ptr<Node> BuildScene()
{
    auto world = std::make_unique<Node>("World");
    world->Rect.Size = {1080, 1920};

    // Objects that live for the whole run.
    Node& systems = world->AddChild(std::make_unique<Node>("Systems"));
    systems.Add<Globals>();
    systems.Add<Levels>();  // fills the catalogue as the scene loads

    return world;
}

}  // namespace velkaro::scene
