// Every text of every screen, as drawn, reads at 4.5 : 1 or better against what is drawn behind
// it, in the light and in the dark theme. Each screen (and each state of a level and popup that
// shows other texts) is reached through the real scene and walked into its display list with
// the front ends' own scene walk; behind each text command, at points across it, the commands
// drawn before it are laid down one on another: a shape's own pixels (the same raster the front
// ends draw), the dissolve's and the focus ring's pixels, and for a picture every colour its SVG
// file names (the themed background: its two gradient tones), each times the command's tint.
// A text with an outline of its own is read against its outline.
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "game/GameplayFixture.h"
#include "platform/render/SceneWalk.h"
#include "platform/render/ShapeRaster.h"
#include "scene/Assets.h"

namespace velkaro::testing {
namespace {

using engine::Color;
using engine::DrawCommand;

// ---- colours ---------------------------------------------------------------------------------

double Channel(float c)
{
    // Undoes the sRGB curve, because the luminance weights hold for linear light and not for
    // stored values. A stored 0.5 becomes about 0.214; values up to 0.03928 take the straight part
    // of the curve.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Luminance(Color c)
{
    // The weights add up to 1, so white gives 1 and black gives 0. Alpha plays no part, so colours
    // must be blended with Over before they come here.
    return 0.2126 * Channel(c.R) + 0.7152 * Channel(c.G) + 0.0722 * Channel(c.B);
}
double Contrast(Color a, Color b)
{
    // Sorting the two luminances makes the order of the arguments irrelevant. The ratio runs from
    // 1 for equal colours to 1.05 / 0.05 = 21 for black on white.
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
Color Over(Color top, float alpha, Color under)
{
    // The opacity is taken from `alpha` alone and top.A is ignored, so callers multiply in a
    // pixel's own alpha first. The result is opaque and can serve as the `under` of the next
    // layer.
    return {top.R * alpha + under.R * (1 - alpha), top.G * alpha + under.G * (1 - alpha),
            top.B * alpha + under.B * (1 - alpha), 1};
}
Color FromArgb(uint32_t p)
{
    // The pixel is packed with alpha in the highest byte, while FromRGBA8 takes alpha last:
    // 0x80FF0000 is red at alpha 128.
    return Color::FromRGBA8((p >> 16) & 255, (p >> 8) & 255, p & 255, (p >> 24) & 255);
}
std::string Hex(Color c)
{
    const auto v = c.ToRGBA8();
    char s[16];
    std::snprintf(s, sizeof s, "#%02X%02X%02X", v.R, v.G, v.B);
    return s;
}

// The colours an SVG of the game's names: its gradient's stops for the background (its shapes
// are faint washes of them), every colour it names for the other pictures.
std::vector<Color> PictureColours(const std::string& asset)
{
    std::ifstream in(std::string(VELKARO_ASSETS_DIR) + "/" + asset);
    std::stringstream text;
    text << in.rdbuf();
    const std::string svg = text.str();
    const bool background = asset == assets::Background;
    // The word boundary at the end keeps the first six digits of a longer hex number from passing
    // for a colour. The background's pattern takes gradient stops alone, so the fills of its
    // shapes do not count.
    const std::regex pattern(background ? "stop-color=\"#([0-9A-Fa-f]{6})\"" : "#([0-9A-Fa-f]{6})\\b");
    std::vector<Color> colours;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), pattern); it != std::sregex_iterator(); ++it) {
        // Group 1 holds the six digits without the '#', so FF8000 splits into 255, 128 and 0.
        const unsigned v = std::stoul((*it)[1].str(), nullptr, 16);
        colours.push_back(Color::FromRGBA8((v >> 16) & 255, (v >> 8) & 255, v & 255));
    }
    return colours;
}

// ---- a backend whose textures remember what they are ----------------------------------------

struct Texture : engine::RasterTexture {
    // Says which of the fields below is filled; Behind and Check branch on it before they read
    // Argb, Asset or Style.
    enum class Kind { Pixels, Picture, Text } What;
    std::vector<uint32_t> Argb;  // Pixels
    std::string Asset;           // Picture
    engine::TextStyle Style;     // Text
    std::string Words;
    Texture(Kind kind, int w, int h) : RasterTexture(w, h), What(kind) {}
};

// Stands in for a front end's drawing backend in the scene walk. Its textures carry the source
// they came from instead of a finished image, which lets the check reason about colours and read a
// text's style.
class RememberingBackend : public engine::RasterBackend {
public:
    engine::RasterRef FromPixels(const std::vector<uint32_t>& argb, int w, int h) override
    {
        // The pixels are copied into the texture, since Behind samples them long after this call
        // has returned.
        auto t = std::make_shared<Texture>(Texture::Kind::Pixels, w, h);
        t->Argb = argb;
        return t;
    }
    std::optional<engine::PixelSize> NaturalSize(const engine::Picture&) override
    {
        // One made-up size serves for every picture, because Behind uses a picture's colours and
        // not its texels.
        return engine::PixelSize{100, 100};
    }
    engine::RasterRef FromPicture(const engine::Picture& p, int w, int h) override
    {
        auto t = std::make_shared<Texture>(Texture::Kind::Picture, w, h);
        t->Asset = p.Asset;
        return t;
    }
    std::vector<uint32_t> PicturePixels(const engine::Picture&, int w, int h) override
    {
        return std::vector<uint32_t>(size_t(w) * size_t(h), 0xffffffffu);
    }
    bool HasFonts() const override { return true; }
    // Wide enough for the game's font, bold or not: a text is taken to cover at least its glyphs.
    engine::TextExtent MeasureText(std::string_view text, const engine::TextStyle& style) override
    {
        // Lengths are counted in bytes, so a character of several UTF-8 bytes can only widen the
        // estimate. `run` restarts at each line break while `longest` keeps the widest line.
        int lines = 1, longest = 0, run = 0;
        for (char c : text) {
            if (c == '\n') {
                ++lines;
                run = 0;
            } else {
                longest = std::max(longest, ++run);
            }
        }
        // At 20 px without extra spacing, "AB\nC" has a longest line of 2 and measures int(2 *
        // 11.6) = 23 wide, with the height of two lines.
        return {static_cast<int>(longest * (0.58f * style.Px + style.SpacingPx)),
                static_cast<int>(lines * 1.3f * style.Px)};
    }
    engine::RasterRef FromText(std::string_view text, const engine::TextStyle& style) override
    {
        const engine::TextExtent e = MeasureText(text, style);
        // An empty text measures 0 wide, so the size is raised to at least one texel.
        auto t = std::make_shared<Texture>(Texture::Kind::Text, std::max(1, e.W), std::max(1, e.H));
        t->Style = style;
        t->Words = std::string(text);
        return t;
    }
};

// ---- what is behind a point --------------------------------------------------------------------

// The texel of `c` under window point (x, y), or false when the command does not cover it.
bool TexelAt(const DrawCommand& c, const Texture& t, float x, float y, int& tx, int& ty)
{
    // Turns the point back by the command's angle around its centre, then measures it from the
    // command's top left corner. With no rotation this comes down to u = x - c.X and v = y - c.Y.
    const float cx = c.X + c.W / 2, cy = c.Y + c.H / 2;
    const float a = -c.Angle * 3.14159265f / 180.0f;
    const float dx = x - cx, dy = y - cy;
    const float u = dx * std::cos(a) - dy * std::sin(a) + c.W / 2, v = dx * std::sin(a) + dy * std::cos(a) + c.H / 2;
    // The right and bottom edges are exclusive, so of two commands that touch edge to edge just
    // one covers a point on the seam.
    if (u < 0 || v < 0 || u >= c.W || v >= c.H) return false;
    // Scales from the drawn size to the texture's own: u = 50 on a command 100 wide with 200
    // texels across gives texel 100. The clamp keeps a rounded result inside the pixel array.
    tx = std::clamp(static_cast<int>(u / c.W * t.W()), 0, t.W() - 1);
    ty = std::clamp(static_cast<int>(v / c.H * t.H()), 0, t.H() - 1);
    return true;
}

// Returns the colours that may lie under the point, not a single one, as a picture is known by its
// palette alone. Each covering command before `upTo` replaces the set with itself laid over every
// candidate, so the list must be in drawing order.
std::vector<Color> Behind(const std::vector<DrawCommand>& list, const std::vector<const Texture*>& textures,
                          size_t upTo, float x, float y, std::map<std::string, std::vector<Color>>& svgColours)
{
    std::vector<Color> under = {Color::FromRGBA8(0, 0, 0)};  // nothing is drawn outside the canvas
    for (size_t i = 0; i < upTo; ++i) {
        const DrawCommand& c = list[i];
        const Texture& t = *textures[i];
        // Other texts are no background here; only shapes and pictures are laid down.
        if (t.What == Texture::Kind::Text) continue;
        int tx = 0, ty = 0;
        if (!TexelAt(c, t, x, y, tx, ty)) continue;
        const Color mod = Color::FromRGBA8(c.R, c.G, c.B);
        const float alpha = c.A / 255.0f;
        std::vector<Color> next;
        auto add = [&next](Color k) {
            // Colours closer than 0.01 in the sum of their channel differences count as one.
            // Without this the set would multiply with each picture that covers the point.
            for (const Color& n : next)
                if (std::fabs(n.R - k.R) + std::fabs(n.G - k.G) + std::fabs(n.B - k.B) < 0.01f) return;
            next.push_back(k);
        };
        if (t.What == Texture::Kind::Pixels) {
            // The pixels lie row by row, so the row is multiplied by the texture's width. The
            // pixel's alpha then joins the command's, and a clear pixel leaves the candidate below
            // as it was.
            const Color p = FromArgb(t.Argb[size_t(ty) * size_t(t.W()) + size_t(tx)]);
            for (const Color& u : under) add(Over({p.R * mod.R, p.G * mod.G, p.B * mod.B, 1}, p.A * alpha, u));
        } else {
            // The map belongs to one Check call, so a picture's file need not be read again for
            // each sample point.
            auto& colours = svgColours[t.Asset];
            if (colours.empty()) colours = PictureColours(t.Asset);
            const bool background = t.Asset == assets::Background;
            // Two candidates under a picture of three colours give up to 2 * (1 + 3) = 8 results.
            // The background adds no clear case, because it counts as covering whatever is under
            // it.
            for (const Color& u : under) {
                if (!background) add(u);  // where the picture is clear
                for (const Color& p : colours) add(Over({p.R * mod.R, p.G * mod.G, p.B * mod.B, 1}, alpha, u));
            }
        }
        under = std::move(next);
    }
    return under;
}

// ---- the screens --------------------------------------------------------------------------------

class ScreenContrast : public GameplayTest {
public:
    using GameplayTest::Answer;
    using GameplayTest::Controller;
    using GameplayTest::game;
    using GameplayTest::Type;
    using GameplayTest::WithWrongLetters;
    // The base class leaves this pure virtual. An empty body lets the test below create the
    // fixture as a plain local object, and the using lines above open its members to the Reach
    // functions.
    void TestBody() override {}
    void Start(bool dark, int level = 1, int language = Globals::LangAmerican)
    {
        // The theme is stored before the launch, so the game starts up with it already in its
        // settings.
        game.Settings().SetInt("themeMode", dark ? 1 : 0);
        game.Settings().SetInt("themeChosen", 1);
        LaunchAt(level, language);
    }
    void ToMenu(bool dark, int language = Globals::LangAmerican)
    {
        game.Settings().SetInt("themeMode", dark ? 1 : 0);
        game.Settings().SetInt("themeChosen", 1);
        game.Settings().SetInt("selectedLanguage", language);
        game.Launch();
        game.StepFrames(3);
    }
    // Every text of the frame now against what is behind it; the failures, named.
    std::vector<std::string> Check(const std::string& screen)
    {
        RememberingBackend backend;
        engine::SceneWalk walk(backend);
        std::vector<DrawCommand> list;
        // Turns the scene's upward y into the display list's downward y on a canvas 1920 high: y =
        // 100 becomes 1820.
        walk.Build(game.Engine(), engine::Affine::Translate(0, 1920) * engine::Affine::Scale(1, -1), list);
        std::vector<const Texture*> textures;
        // The cast holds because each raster RememberingBackend makes is a Texture. The pointers
        // are borrowed, so `walk` has to stay in scope while they are used.
        for (const engine::RasterTexture* t : walk.Textures()) textures.push_back(static_cast<const Texture*>(t));
        std::vector<std::string> failures;
        std::map<std::string, std::vector<Color>> svg;
        for (size_t i = 0; i < list.size(); ++i) {
            const Texture& t = *textures[i];
            if (t.What != Texture::Kind::Text) continue;
            ++texts;
            const DrawCommand& c = list[i];
            const Color ink = t.Style.OutlinePx >= 2 && t.Style.Outline.A >= 0.99f ? Color{} : t.Style.Fill;
            // No pair of colours exceeds 21, so any lower ratio takes its place.
            double worst = 21.0;
            Color against;
            // Nine points well inside the text's box: for x = 100 and a width of 200 the columns
            // are 130, 200 and 270. A background that changes under the text is thus met at
            // several places.
            for (float fx : {0.15f, 0.5f, 0.85f})
                for (float fy : {0.25f, 0.5f, 0.75f}) {
                    const float x = c.X + c.W * fx, y = c.Y + c.H * fy;
                    // An outline counts when it is at least 2 px wide and practically opaque. A
                    // thinner or fainter one does not shield the letters, so the text is then read
                    // against the scene.
                    const std::vector<Color> behind = t.Style.OutlinePx >= 2 && t.Style.Outline.A >= 0.99f
                                                          ? std::vector<Color>{t.Style.Outline}
                                                          : Behind(list, textures, i, x, y, svg);
                    for (const Color& b : behind) {
                        // A faded text is judged as it appears after blending. White at alpha 128
                        // over black shows as middle grey, and its ratio drops from 21 to about
                        // 5.3.
                        const Color shown = Over(t.Style.Fill, c.A / 255.0f, b);
                        const double r = Contrast(shown, b);
                        if (r < worst) {
                            worst = r;
                            against = b;
                        }
                    }
                }
            (void)ink;
            // Reports a text once, with the worst pair of colours found over all points and
            // candidates.
            if (worst < 4.5)
                failures.push_back(screen + ": \"" + t.Words + "\" " + Hex(t.Style.Fill) + " on " + Hex(against) +
                                   " = " + std::to_string(worst));
        }
        return failures;
    }
    // Counts the texts checked, so the test can tell a pass from a run that found nothing to read.
    int texts = 0;
};

// Reach receives a fresh fixture and has to launch the game itself; Name labels the failures.
struct Screen {
    const char* Name;
    std::function<void(ScreenContrast&, bool dark)> Reach;
};

// An entry that needs a stored setting writes it before ToMenu or Start, because those two launch
// the game.
const Screen Screens[] = {
    {"menu", [](ScreenContrast& t, bool dark) { t.ToMenu(dark); }},
    {"menu, gift ready, focus on Play",
     [](ScreenContrast& t, bool dark) {
         t.game.Settings().SetString("lastGiftTime", "05-03-2026 06:07:09");
         t.ToMenu(dark);
         t.game.StepSeconds(8.0);
         for (int i = 0; i < 3; ++i) {
             // Each Tab gets a frame of its own, so the focus has moved before the next one
             // arrives.
             t.game.TypeKey(engine::Key::Tab);
             t.game.Step();
         }
     }},
    {"spelling choice",
     [](ScreenContrast& t, bool dark) {
         t.ToMenu(dark, Globals::LangNotSelected);
         t.game.Tap("SceneMenu/BtnPlay");
     }},
    {"tutorial, page 1",
     [](ScreenContrast& t, bool dark) {
         t.ToMenu(dark);
         t.game.Tap("SceneMenu/BtnHelp");
     }},
    {"tutorial, page 2",
     [](ScreenContrast& t, bool dark) {
         t.ToMenu(dark);
         t.game.Tap("SceneMenu/BtnHelp");
         t.game.Tap("SceneHelp/GameIntroScreen/BtnNext");
     }},
    {"a level", [](ScreenContrast& t, bool dark) { t.Start(dark); }},
    {"a clue and a revealed letter",
     [](ScreenContrast& t, bool dark) {
         t.Start(dark);
         t.Controller().ShowHintForCoins();
         t.Controller().Reveal();
     }},
    {"nearly right, with its toast",
     [](ScreenContrast& t, bool dark) {
         t.Start(dark);
         t.Type(t.WithWrongLetters(1));
     }},
    {"a wrong answer, flashing",
     [](ScreenContrast& t, bool dark) {
         t.Start(dark);
         // The first level's answer has five letters, so all of them are wrong here, where one
         // wrong letter brings the toast instead.
         t.Type(t.WithWrongLetters(5));
         t.game.Step();
     }},
    {"a wrong answer over a revealed letter, flashing",
     [](ScreenContrast& t, bool dark) {
         t.game.Settings().SetString("revealedPos", "0");
         t.Start(dark);
         // The revealed letter already fills slot 0, so the first letter is cut off and the other
         // four complete the word.
         t.Type(t.WithWrongLetters(5).substr(1));
         t.game.Step();
     }},
    {"answered",
     [](ScreenContrast& t, bool dark) {
         t.Start(dark);
         t.Type(t.Answer());
     }},
    {"answered, with the bonus",
     [](ScreenContrast& t, bool dark) {
         t.Start(dark, 5);
         t.Type(t.Answer());
     }},
    {"the clue offer",
     [](ScreenContrast& t, bool dark) {
         t.Start(dark);
         t.game.Tap("SceneGamePlay/AssistBar/BtnHint");
     }},
    {"the skip offer",
     [](ScreenContrast& t, bool dark) {
         t.Start(dark);
         t.game.Tap("SceneGamePlay/AssistBar/BtnSkip");
     }},
    {"solve for coins",
     [](ScreenContrast& t, bool dark) {
         t.Start(dark);
         t.game.Tap("SceneGamePlay/AssistBar/BtnSolve");
     }},
    {"not enough coins",
     [](ScreenContrast& t, bool dark) {
         t.game.Settings().SetInt("coins", 0);
         t.Start(dark);
         t.game.Tap("SceneGamePlay/AssistBar/BtnSolve");
     }},
    {"the milestone reward under rate-us",
     [](ScreenContrast& t, bool dark) {
         t.Start(dark, 25);
         t.Type(t.Answer());
     }},
    {"the milestone reward",
     [](ScreenContrast& t, bool dark) {
         // With the rating already stored, the reward stands alone instead of under the rate-us
         // popup of the entry before.
         t.game.Settings().SetInt("hasRated", 1);
         t.Start(dark, 25);
         t.Type(t.Answer());
     }},
    {"the side menu",
     [](ScreenContrast& t, bool dark) {
         t.Start(dark);
         t.game.Tap("SceneGamePlay/BtnMenu");
     }},
    {"shop",
     [](ScreenContrast& t, bool dark) {
         t.ToMenu(dark);
         t.game.Tap("SceneMenu/BtnShop");
     }},
    {"daily gift, counting down",
     [](ScreenContrast& t, bool dark) {
         // Later in the day than the time the gift-ready entries use, so the wait is not over yet.
         t.game.Settings().SetString("lastGiftTime", "05-03-2026 14:00:00");
         t.ToMenu(dark);
         t.game.Tap("SceneMenu/BtnDailyGift");
     }},
    {"daily gift, opened",
     [](ScreenContrast& t, bool dark) {
         t.game.Settings().SetString("lastGiftTime", "05-03-2026 06:07:09");
         t.ToMenu(dark);
         t.game.StepSeconds(6.0);
         t.game.Tap("SceneMenu/BtnDailyGift");
         t.game.Tap("SceneDailyGift/Stage/GiftBox");
     }},
    {"community",
     [](ScreenContrast& t, bool dark) {
         t.ToMenu(dark);
         t.game.Tap("SceneMenu/BtnFacebook");
     }},
    {"the ending", [](ScreenContrast& t, bool dark) { t.Start(dark, Globals::NumTotalLevels + 1); }},
};

TEST(ScreenContrastTest, EveryTextOfEveryScreenReadsAgainstWhatIsDrawnBehindItInBothThemes)
{
    std::vector<std::string> failures;
    int texts = 0;
    for (const Screen& screen : Screens)
        for (bool dark : {false, true}) {
            // A new game for each screen and theme keeps one entry's coins, level or settings out
            // of the next.
            ScreenContrast t;
            screen.Reach(t, dark);
            t.game.StepSeconds(0.4);  // pop-ins and slides end; a flash (1 s) and a toast (6 s) are still up
            for (const std::string& f : t.Check(std::string(screen.Name) + (dark ? " (dark)" : " (light)")))
                failures.push_back(f);
            texts += t.texts;
        }
    // An empty display list would produce no failures either. With 24 entries in two themes, this
    // asks for more than ten texts per check on average.
    EXPECT_GT(texts, 500);
    EXPECT_THAT(failures, ::testing::IsEmpty());
}

}  // namespace
}  // namespace velkaro::testing
