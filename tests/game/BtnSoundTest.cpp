// The sound switch: the stored choice applied at start (master volume and picture), toggling
// stored at once, effects still started while muted, and the choice reaching the master
// volume at launch in the real scene.
#include <memory>
#include <optional>

#include "game/ScreenFixture.h"
#include "screens/BtnSound.h"
#include "screens/SoundManager.h"
#include "support/GameHarness.h"

namespace velkaro::testing {
namespace {

using engine::Image;
using engine::Node;
using engine::Picture;

const Picture On = Picture::FromAsset("icons/sound-on.svg");
const Picture Off = Picture::FromAsset("icons/sound-off.svg");

class BtnSoundTest : public ScreenFixture {
protected:
    // A sound button with its image and a tap that toggles it, beside a sound manager.
    void Build(std::optional<int> stored)
    {
        if (stored) Settings().SetInt("isSoundOn", *stored);
        auto root = std::make_unique<Node>("Screen");
        root->Add<SoundManager>();
        Node& button = root->AddChild(std::make_unique<Node>("BtnSound"));
        image = &button.Add<Image>();
        sound = &button.Add<BtnSound>();
        sound->SoundOn = On;
        sound->SoundOff = Off;
        button.Add<engine::Button>([s = sound] { s->ToggleSound(); });
        Load(std::move(root));
        run.Step();  // start hooks
    }
    float Master() { return Audio().MasterVolume(); }

    Image* image = nullptr;
    BtnSound* sound = nullptr;
};

TEST_F(BtnSoundTest, StartAppliesTheStoredChoice)
{
    struct Case {
        std::optional<int> stored;
        float master;
        bool showsOn;
    };
    const Case cases[] = {{std::nullopt, 1.0f, true}, {1, 1.0f, true}, {0, 0.0f, false}, {2, 0.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        Settings().DeleteKey("isSoundOn");
        Audio().SetMasterVolume(0.5f);  // neither answer, so the start hook must set it
        Build(c.stored);
        EXPECT_FLOAT_EQ(Master(), c.master);
        EXPECT_EQ(image->Sprite, c.showsOn ? On : Off);
        EXPECT_EQ(sound->ImageComponent, image);
        engine.SceneRoot().Child(0).Destroy();
        run.Step();
    }
}

TEST_F(BtnSoundTest, TogglingStoresAtOnceMutesAndStillStartsEveryEffect)
{
    Build(std::nullopt);
    const int savesBefore = Settings().SaveCount();
    run.Tap(*engine.SceneRoot().Find("Screen/BtnSound"));

    EXPECT_EQ(Settings().GetInt("isSoundOn", -1), 0);
    EXPECT_GT(Settings().SaveCount(), savesBefore);
    EXPECT_FALSE(Settings().HasUnsavedChanges());
    EXPECT_FLOAT_EQ(Master(), 0.0f);
    EXPECT_EQ(image->Sprite, Off);

    // Muting is the master volume's job alone: the effect is still started, at its own volume.
    auto clip = std::make_shared<engine::AudioClip>();
    clip->Name = "SndCoin";
    SoundManager::PlaySfx(clip);
    ASSERT_EQ(Audio().Plays().size(), 1u);
    EXPECT_FLOAT_EQ(Audio().Plays()[0].Volume, 1.0f);
    EXPECT_FLOAT_EQ(Audio().Plays()[0].MasterVolume, 0.0f);

    run.Tap(*engine.SceneRoot().Find("Screen/BtnSound"));
    EXPECT_EQ(Settings().GetInt("isSoundOn", -1), 1);
    EXPECT_FLOAT_EQ(Master(), 1.0f);
    EXPECT_EQ(image->Sprite, On);
}

TEST_F(BtnSoundTest, AButtonWithoutAnImageIsLoggedAndStillSetsTheVolume)
{
    Settings().SetInt("isSoundOn", 0);
    auto node = std::make_unique<Node>("Bare");
    node->Add<BtnSound>();
    Load(std::move(node));
    run.Step();
    EXPECT_FLOAT_EQ(Master(), 0.0f);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "has no image"));
}

TEST(SoundAtLaunch, TheStoredChoiceReachesTheMasterVolumeOnTheFirstFrame)
{
    for (const int stored : {0, 1}) {
        GameHarness game;
        game.Settings().SetInt("isSoundOn", stored);
        game.Platform().RecordedAudio().SetMasterVolume(0.5f);
        game.Launch();
        game.Step();
        EXPECT_FLOAT_EQ(game.Platform().RecordedAudio().MasterVolume(), stored ? 1.0f : 0.0f) << "stored " << stored;
    }
}

}  // namespace
}  // namespace velkaro::testing
