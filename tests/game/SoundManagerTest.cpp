// The sound manager: its two channels, effects as overlapping one-shots at the effects volume
// squared, music replaced from its start at 0.5, absent clips, and the scene's wiring.
#include <memory>

#include "game/ScreenFixture.h"
#include "screens/SoundManager.h"
#include "support/GameHarness.h"

namespace velkaro::testing {
namespace {

using engine::AudioClip;
using engine::Node;
using engine::SoundClip;

// The tests tell plays apart by this name. The samples are a short constant run, since nothing
// here looks at the sound itself.
SoundClip Clip(const char* name)
{
    auto clip = std::make_shared<AudioClip>();
    clip->Name = name;
    clip->Samples.assign(441, 0.25f);
    return clip;
}

class SoundManagerTest : public ScreenFixture {
protected:
    SoundManagerTest()
    {
        auto node = std::make_unique<Node>("Sound");
        // The pointer is taken before the node is handed over. Moving the unique_ptr passes on
        // ownership but does not move the node or its component, so it stays valid.
        manager = &node->Add<SoundManager>();
        Load(std::move(node));
    }
    SoundManager* manager = nullptr;
    // Channels are numbered in creation order: the music channel first, then the effects.
    static constexpr int MusicChannel = 1;
    // These numbers start at 1, whereas the list of sources in the first test is indexed from 0:
    // channel 1 is sources[0].
    static constexpr int EffectsChannel = 2;
};

TEST_F(SoundManagerTest, CreationMakesALoopingMusicChannelAtHalfVolumeAndADefaultEffectsChannel)
{
    EXPECT_EQ(SoundManager::Instance, manager);
    EXPECT_EQ(Audio().ChannelCount(), 2);
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(SoundManager::SoundVolume(), 1.0f);

    // Both channels sit on the manager's own node; the music loops, the effects do not.
    std::vector<engine::AudioSource*> sources;
    // The components are walked in the order they are held, and the checks below rely on the music
    // source coming before the effects source.
    for (const auto& c : manager->GetNode().Components())
        if (auto* s = dynamic_cast<engine::AudioSource*>(c.get())) sources.push_back(s);
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_TRUE(sources[0]->Channel().Loop());
    EXPECT_FALSE(sources[1]->Channel().Loop());
}

TEST_F(SoundManagerTest, AnAbsentClipPlaysNothingAndFailsNothing)
{
    SoundManager::PlaySfx(nullptr);
    SoundManager::PlaySfx(nullptr, 0.5f);
    SoundManager::PlayMusic(nullptr);
    SoundManager::PlayClickSound();  // no click wired
    EXPECT_TRUE(Audio().Plays().empty());
    // An absent clip is passed over without a log line, unlike a call made when there is no
    // manager, which logs an error.
    EXPECT_TRUE(log->Lines().empty());
}

TEST_F(SoundManagerTest, TwoEffectsInOneFrameBothPlayOverlappingOnTheEffectsChannel)
{
    const SoundClip coin = Clip("SndCoin"), win = Clip("SndWin");
    // This fixture loads a bare node, so the click has to be assigned by hand; the last test
    // checks the one the game's scene provides.
    manager->ClickSound = Clip("SndClick");
    SoundManager::PlaySfx(coin);
    SoundManager::PlaySfx(win);
    SoundManager::PlayClickSound();
    // All three effects are requested before this single step, so they fall into the same frame
    // and none may replace another.
    run.Step();

    ASSERT_EQ(Audio().Plays().size(), 3u);
    const char* names[] = {"SndCoin", "SndWin", "SndClick"};
    for (size_t i = 0; i < 3; ++i) {
        const auto& play = Audio().Plays()[i];
        EXPECT_EQ(play.Clip, names[i]);
        EXPECT_TRUE(play.OneShot) << "an effect must never take over the channel's assigned clip";
        EXPECT_EQ(play.Channel, EffectsChannel);
        EXPECT_FLOAT_EQ(play.Volume, 1.0f);
    }
}

TEST_F(SoundManagerTest, NewMusicReplacesTheOldFromItsStartAtHalfVolumeWhateverVolumeIsAsked)
{
    SoundManager::PlayMusic(Clip("SndTheme"));
    run.StepSeconds(2.0);
    // The second call asks for 0.1 and still has to be heard at 0.5: the music channel's own
    // volume decides, not the argument.
    SoundManager::PlayMusic(Clip("SndOther"), 0.1f);

    ASSERT_EQ(Audio().Plays().size(), 2u);
    for (const auto& play : Audio().Plays()) {
        EXPECT_FALSE(play.OneShot) << "music is the channel's assigned clip, started from its beginning";
        EXPECT_EQ(play.Channel, MusicChannel);
        EXPECT_FLOAT_EQ(play.Volume, 0.5f);
    }
    EXPECT_EQ(Audio().Plays()[1].Clip, "SndOther");
}

// One-shots play at the channel volume times the scale SoundVolume, so v * v, times the
// optional per-call volume.
TEST_F(SoundManagerTest, AnEffectPlaysAtTheEffectsVolumeSquaredTimesItsOwnVolume)
{
    struct Case {
        float effectsVolume;
        float callVolume;  // < 0: the one-argument PlaySfx
        float heard;
    };
    // Worked through: 0.8 alone gives 0.8 * 0.8 = 0.64, and 0.5 with a call volume of 0.5 gives
    // 0.5 * 0.5 * 0.5 = 0.125. Using the effects volume only once would give 0.8 and 0.25 instead.
    const Case cases[] = {
        {1.0f, -1.0f, 1.0f}, {0.5f, -1.0f, 0.25f}, {0.8f, -1.0f, 0.64f},
        {0.0f, -1.0f, 0.0f}, {1.0f, 0.5f, 0.5f},   {0.5f, 0.5f, 0.125f},
    };
    const SoundClip coin = Clip("SndCoin");
    for (const Case& c : cases) {
        Audio().ClearPlays();
        SoundManager::SetSoundVolume(c.effectsVolume);
        // The negative value is only a marker in the table. It selects the overload without a
        // volume, so that both forms of the call are covered.
        if (c.callVolume < 0.0f)
            SoundManager::PlaySfx(coin);
        else
            SoundManager::PlaySfx(coin, c.callVolume);
        ASSERT_EQ(Audio().Plays().size(), 1u);
        EXPECT_FLOAT_EQ(Audio().Plays()[0].Volume, c.heard)
            << "effects volume " << c.effectsVolume << ", call " << c.callVolume;
    }
    // The last case left the effects volume at 0.5. Changing the music must not disturb it, which
    // shows that the two volumes are kept apart.
    SoundManager::SetMusicVolume(0.3f);
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(SoundManager::SoundVolume(), 0.5f);
}

TEST_F(SoundManagerTest, TheLastManagerCreatedWinsAndADestroyedOneIsNoLongerReached)
{
    auto second = std::make_unique<Node>("Second");
    SoundManager& other = second->Add<SoundManager>();
    // Ownership passes to the scene root here, so the node is reached through the returned
    // reference from now on.
    Node& secondNode = engine.SceneRoot().AddChild(std::move(second));
    EXPECT_EQ(SoundManager::Instance, &other);

    secondNode.Destroy();
    run.Step();
    // The first manager is still in the scene, but Instance does not fall back to it: once the
    // latest manager is gone, static calls find none.
    EXPECT_EQ(SoundManager::Instance, nullptr);
    SoundManager::PlaySfx(Clip("SndCoin"));  // logged, not a crash
    EXPECT_TRUE(Audio().Plays().empty());
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "before a sound manager exists"));
}

TEST(SoundManagerBeforeTheScene, StaticCallsAreLoggedAndDoNothing)
{
    auto log = std::make_shared<engine::CapturingLogSink>();
    engine::Log::AddSink(log);
    // No fixture prepares this test, so the launch state is reset by hand; the checks below need a
    // start without a manager.
    ResetLaunchState();
    SoundManager::PlayClickSound();
    SoundManager::SetSoundVolume(0.2f);
    // Without a manager the getter answers 0, not the 0.2 just requested. It logs an error as
    // well, so together with the two calls above it makes the three counted next, and has to run
    // before the count.
    EXPECT_FLOAT_EQ(SoundManager::SoundVolume(), 0.0f);
    EXPECT_EQ(log->Count(engine::LogLevel::Error, "before a sound manager exists"), 3);
    engine::Log::RemoveSink(log);
}

TEST(SoundManagerInTheScene, TheSystemsNodeCarriesTheManagerWithTheGamesClick)
{
    GameHarness game;
    game.Launch();
    ASSERT_NE(SoundManager::Instance, nullptr);
    EXPECT_EQ(&SoundManager::Instance->GetNode(), &game.N("Systems"));
    // No clip is assigned in this test, so a play of "SndClick" can only come from the way the
    // game's scene sets up its manager.
    SoundManager::PlayClickSound();
    const auto clicks = game.Platform().RecordedAudio().PlaysOf("SndClick");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_TRUE(clicks[0].OneShot);
}

}  // namespace
}  // namespace velkaro::testing
