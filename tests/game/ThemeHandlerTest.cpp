// The theme: the stored choice applied at start and written back, the controls that switch to
// the other theme, the background's tint, and toggling there and back; until the player picks a
// theme, a start takes the system's.
#include <memory>
#include <optional>

#include "game/ScreenFixture.h"
#include "screens/ThemeHandler.h"

namespace velkaro::testing {
namespace {

using engine::Color;
using engine::Image;
using engine::Node;

const Color Plum = Color::FromRGBA8(77, 21, 73, 255);
const Color White = Color::FromRGBA8(255, 255, 255, 255);

class ThemeHandlerTest : public ScreenFixture {
protected:
    // A screen with a background picture and the two theme controls, which call the handler
    // as the real buttons do.
    void Build(std::optional<int> stored)
    {
        if (stored) Settings().SetInt("themeMode", *stored);
        auto screen = std::make_unique<Node>("Screen");
        Node& background = screen->AddChild(std::make_unique<Node>("ImageBackground"));
        backgroundImage = &background.Add<Image>(engine::Picture::FromAsset("backgrounds/soft.svg"));
        toLight = &screen->AddChild(std::make_unique<Node>("BtnLightTheme"));
        toDark = &screen->AddChild(std::make_unique<Node>("BtnDarkTheme"));
        toDark->Rect.SetPosition(300.0f, 0.0f);
        theme = &screen->Add<ThemeHandler>();
        theme->BtnLightTheme = toLight;
        theme->BtnDarkTheme = toDark;
        theme->ImageBackground = &background;
        toLight->Add<engine::Button>([t = theme] { t->SetLightTheme(); });
        toDark->Add<engine::Button>([t = theme] { t->SetDarkTheme(); });
        Load(std::move(screen));
        run.Step();  // start hooks
    }
    void ExpectTheme(bool dark)
    {
        EXPECT_EQ(backgroundImage->Tint, dark ? Plum : White);
        EXPECT_EQ(toLight->ActiveSelf(), dark) << "the light control shows while dark is on";
        EXPECT_EQ(toDark->ActiveSelf(), !dark);
        EXPECT_EQ(Settings().GetInt("themeMode", -1), dark ? 1 : 0);
        EXPECT_FALSE(Settings().HasUnsavedChanges()) << "the choice is saved at once";
    }

    ThemeHandler* theme = nullptr;
    Image* backgroundImage = nullptr;
    Node* toLight = nullptr;
    Node* toDark = nullptr;
};

TEST_F(ThemeHandlerTest, StartAppliesTheStoredThemeAndWritesItBack)
{
    struct Case {
        std::optional<int> stored;
        bool dark;
    };
    // Only 1 is dark; an absent or stray value is light and is stored as 0 at start. (Stores from
    // before the player's pick was kept: a light system leaves each as it was.)
    const Case cases[] = {{std::nullopt, false}, {0, false}, {1, true}, {2, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        Settings().DeleteKey("themeMode");
        Settings().DeleteKey("themeChosen");
        Build(c.stored);
        ExpectTheme(c.dark);
        engine.SceneRoot().Child(0).Destroy();
        run.Step();
    }
}

TEST_F(ThemeHandlerTest, TogglingTwiceGoesThereAndBackStoringEachStep)
{
    Build(std::nullopt);
    theme->ToggleTheme();
    ExpectTheme(true);
    theme->ToggleTheme();
    ExpectTheme(false);
}

TEST_F(ThemeHandlerTest, TheShownControlSwitchesToTheOtherTheme)
{
    Build(0);
    ASSERT_TRUE(run.Tap(*toDark));
    ExpectTheme(true);
    EXPECT_FALSE(run.Tap(*toDark)) << "the dark control is hidden while dark is on";
    ASSERT_TRUE(run.Tap(*toLight));
    ExpectTheme(false);
}

TEST_F(ThemeHandlerTest, AMissingBackgroundIsLoggedWhileTheChoiceStillApplies)
{
    Build(0);
    theme->ImageBackground = nullptr;
    theme->SetDarkTheme();
    EXPECT_EQ(Settings().GetInt("themeMode", -1), 1);
    EXPECT_TRUE(toLight->ActiveSelf());
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "no background image"));
}

// Starts on one store, the system's theme changing between them: it is followed until the player
// picks one with a control; from then on the pick stays. A store from before the pick was kept
// counts a stored dark theme as picked (light was the default then; dark was always chosen).
TEST_F(ThemeHandlerTest, UntilThePlayerPicksAThemeEachStartFollowsTheSystems)
{
    struct Start {
        const char* What;
        std::optional<int> StoredMode, StoredChosen;  // arranged before the start; nullopt keeps the store
        bool SystemDark;
        bool Pick;  // the player presses the other theme's control after the start
        bool Dark;  // the theme shown at start
    };
    const Start starts[] = {
        {"first start, dark system", std::nullopt, std::nullopt, true, false, true},
        {"the system turns light", std::nullopt, std::nullopt, false, false, false},
        {"dark again, then the player picks light", std::nullopt, std::nullopt, true, true, true},
        {"the pick stays on a dark system", std::nullopt, std::nullopt, true, false, false},
        {"an old store's dark is a pick", 1, -1, false, false, true},
        {"an old store's light follows the system", 0, -1, true, false, true},
    };
    for (const Start& s : starts) {
        SCOPED_TRACE(s.What);
        if (s.StoredMode) Settings().SetInt("themeMode", *s.StoredMode);
        if (s.StoredChosen) Settings().DeleteKey("themeChosen");
        engine.SetPreferences({.PrefersDark = s.SystemDark});
        Build(std::nullopt);
        ExpectTheme(s.Dark);
        if (s.Pick) {
            ASSERT_TRUE(run.Tap(s.Dark ? *toLight : *toDark));
            ExpectTheme(!s.Dark);
            EXPECT_EQ(Settings().GetInt("themeChosen", -1), 1);
        }
        engine.SceneRoot().Child(0).Destroy();
        run.Step();
    }
}

}  // namespace
}  // namespace velkaro::testing
