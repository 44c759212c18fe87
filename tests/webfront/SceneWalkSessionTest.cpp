// The walk's Unchanged check against the real scene: a session of play (the menu in both
// themes, the keyboard's focus, a held button, the spelling and the tutorial, a wrong answer's
// flash, the right one, a popup, the side menu, the daily gift's turning star and dissolve, the
// shop) where after every frame the walk is built anyway. Whenever the check said unchanged, the
// frame's commands must equal the last ones: a change it missed would leave a stale screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/render/SceneWalk.h"
#include "support/GameHarness.h"

namespace {

using namespace engine;
namespace Key = engine::Key;

// Any picture is 100 x 100; a letter of text is half its size wide.
class StubBackend : public RasterBackend {
public:
    RasterRef FromPixels(const std::vector<uint32_t>&, int w, int h) override { return Make(w, h); }
    std::optional<PixelSize> NaturalSize(const Picture&) override { return PixelSize{100, 100}; }
    RasterRef FromPicture(const Picture&, int w, int h) override { return Make(w, h); }
    std::vector<uint32_t> PicturePixels(const Picture&, int w, int h) override
    {
        return std::vector<uint32_t>(size_t(w) * size_t(h), 0xff808080u);
    }
    bool HasFonts() const override { return true; }
    TextExtent MeasureText(std::string_view text, const TextStyle& style) override
    {
        return {std::max(1, static_cast<int>(text.size()) * style.Px / 2), style.Px};
    }
    RasterRef FromText(std::string_view text, const TextStyle& style) override
    {
        const TextExtent e = MeasureText(text, style);
        return Make(e.W, e.H);
    }

private:
    static RasterRef Make(int w, int h) { return std::make_shared<RasterTexture>(std::max(w, 1), std::max(h, 1)); }
};

class WalkSession : public ::testing::Test {
protected:
    WalkSession() : walk(backend) {}

    // After every frame: ask, build anyway, compare.
    void Checked(const char* during)
    {
        ++frames;
        const bool unchanged = walk.Unchanged(game.Engine(), mapping);
        walk.Build(game.Engine(), mapping, now);
        if (unchanged) {
            ++theUnchanged;
            if (now != last && missed++ == 0) ADD_FAILURE() << "a change missed " << during << ", frame " << frames;
        }
        last.swap(now);
    }
    void Frames(int n, const char* during, double seconds = 1.0 / 60.0)
    {
        for (int i = 0; i < n; ++i) {
            game.Step(seconds);
            Checked(during);
        }
    }
    void Tap(const char* path)
    {
        game.Tap(path);
        Checked(path);
        Frames(40, path);
    }
    void Type(int key, const char* during)
    {
        game.TypeKey(key);
        Frames(8, during);
    }

    velkaro::testing::GameHarness game;
    StubBackend backend;
    SceneWalk walk;
    Affine mapping = Affine::Scale(0.5f, -0.5f) * Affine::Translate(0, -1920);  // a 540 x 960 window
    std::vector<DrawCommand> now, last;
    int frames = 0, theUnchanged = 0, missed = 0;
};

TEST_F(WalkSession, AFrameSaidUnchangedDrawsWhatTheLastOneDrew)
{
    game.SetWallClock(2026, 3, 5, 9, 0, 0);
    game.Launch();
    Frames(200, "the still menu");
    const int stillMenu = theUnchanged;
    EXPECT_GT(stillMenu, 150) << "a still menu is told unchanged";

    Tap("SceneMenu/BtnDarkTheme");
    Tap("SceneMenu/BtnLightTheme");
    Type(Key::Tab, "the focus");
    Type(Key::Tab, "the focus");
    // A button held while the pointer leaves it and comes back.
    const Vec2 play = game.N("SceneMenu/BtnPlay").CanvasCenter();
    game.Runner().PointerDown(play);
    Frames(10, "a held button");
    game.Runner().PendingInput().Pointer.push_back({PointerEvent::Kind::Move, {play.X, play.Y + 600}});
    Frames(10, "the pointer leaving a held button");
    game.Runner().PendingInput().Pointer.push_back({PointerEvent::Kind::Move, play});
    Frames(10, "the pointer back on it");
    game.Runner().PointerUp({play.X, play.Y + 600});
    Frames(10, "a press let go elsewhere");

    Tap("SceneMenu/BtnPlay");
    Tap("SceneSelectLanguage/BtnAmerican");
    Tap("SceneHelp/GameIntroScreen/BtnNext");
    Tap("SceneHelp/ButtonsIntroScreen/BtnClose");
    Frames(60, "a level laid out");
    ASSERT_TRUE(game.Active("SceneGamePlay"));

    // A wrong answer flashes (routines change its colours), the right one shows the next button.
    for (int i = 0; i < 9; ++i) Type(Key::Letter('Q'), "a wrong answer");  // every slot filled, whatever the length
    Frames(120, "the wrong answer's flash");
    for (int i = 0; i < 12; ++i) Type(Key::Backspace, "letters taken back");
    Tap("SceneGamePlay/AssistBar/BtnSolve");
    Tap("SceneGamePlay/Popup/Card/BtnYes");
    Frames(120, "a solved level");
    Tap("SceneGamePlay/BtnNextQuestion");
    Tap("SceneGamePlay/AssistBar/BtnHint");
    Tap("SceneGamePlay/PopupHint/Card/BtnClose");
    Tap("SceneGamePlay/BtnMenu");
    Tap("SceneGamePlay/Sidebar/Panel/ItemTheme");
    Tap("SceneGamePlay/Sidebar/Panel/ItemMenu");
    ASSERT_TRUE(game.Active("SceneMenu"));

    // A gift that waited: the menu's star turns, the box dissolves, the coins pop in.
    game.SetWallClock(2026, 3, 6, 9, 0, 0);
    Frames(400, "the gift coming ready");
    Tap("SceneMenu/BtnDailyGift");
    Tap("SceneDailyGift/Stage/GiftBox");
    Frames(120, "the gift opening");
    Tap("SceneDailyGift/BtnBack");
    Tap("SceneMenu/BtnShop");
    Tap("SceneShop/BtnBack");
    Frames(100, "the menu again");

    EXPECT_EQ(missed, 0) << "of " << theUnchanged << " frames told unchanged, out of " << frames;
    EXPECT_LT(theUnchanged, frames) << "and some did change";
}

}  // namespace
