#include "scene/Scene.h"

#include "levels/Levels.h"
#include "platform/Widgets.h"
#include "scene/GamePlayScene.h"
#include "scene/Widgets.h"
#include "scene/Sounds.h"
#include "screens/BtnSound.h"
#include "screens/SoundManager.h"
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
    systems.Add<SoundManager>().ClickSound = sounds::Click();

    // The stored sound choice reaches the master volume at launch through a sound switch that
    // is never drawn, whichever screen shows first.
    Node& launchSound = systems.AddChild(std::make_unique<Node>("SoundAtLaunch"));
    launchSound.Add<engine::Image>().Enabled = false;
    launchSound.Add<BtnSound>();

    // The screens. The gameplay screen shows first until the menu exists.
    Node& ending = world->AddChild(MakeNode("SceneAllLevelsCompleted", 1080, 1920));
    ending.SetActive(false);
    BuildGamePlayScreen(*world, ending);

    return world;
}

}  // namespace velkaro::scene
