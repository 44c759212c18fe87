// The main menu: play, the daily gift, the shop and the tutorial, the small actions (rate,
// share, more games, community), the sound and theme switches and the coin balance.
#include "rewards/GiftBox.h"
#include "scene/Assets.h"
#include "scene/Screens.h"
#include "scene/Widgets.h"
#include "screens/AutoRotate.h"
#include "screens/BtnSound.h"
#include "screens/ButtonsController.h"
#include "screens/ThemeHandler.h"

namespace velkaro::scene {

namespace {

// Shared by the three large tiles, which the caller sets 330 apart. At 300 wide they span -480 to
// -180, -150 to 150 and 180 to 480, leaving gaps of 30. The whole card takes the tap, and the
// returned tile lets the caller hang more on it, as the gift tile does.
Node& MenuTile(Node& screen, const char* name, float x, const char* icon, std::string caption,
               std::function<void()> action, Color iconTint)
{
    Node& tile = Add(screen, name, anchor::Top, {x, -1210, 300, 270});
    Panel(tile, style::Paper, 48);
    OnTap(tile, std::move(action));
    Node& glyph = Add(tile, "Icon", anchor::Top, {0, -34, 132, 132});
    Picture(glyph, icon, iconTint);
    Node& text = Add(tile, "Caption", anchor::Bottom, {0, 24, 280, 70});
    Label(text, std::move(caption), style::BodySize, style::Ink, true);
    return tile;
}

// The caption is a sibling of the button, placed on the screen under it: the button ends 1670 down
// and the caption starts at 1684. Moving or hiding the returned button therefore leaves its
// caption where it was.
Node& SmallAction(Node& screen, const char* name, float x, const char* icon, std::string caption,
                  std::function<void()> action)
{
    Node& button = IconButton(screen, name, anchor::Top, x, -1530, 140, style::Secondary, icon, std::move(action));
    // Built from the button's name, so that the captions, which all share the screen as parent,
    // keep distinct names.
    Node& text = Add(screen, std::string(name) + "Caption", anchor::Top, {x, -1684, 230, 56});
    auto& label = Label(text, std::move(caption), style::SmallSize, style::Ink, true);
    text.Add<engine::Accessible>().Hidden = true;  // the button's name says it
    // The caption has no card behind it, only the background that the theme tints, so it brings
    // its own paper for the ink to stand on.
    label.PillColor = style::Paper;
    label.PillRadius = 28;
    label.PillPaddingX = 18;
    label.PillPaddingY = 8;
    return button;
}

}  // namespace

Node& BuildMenuScreen(Node& world, SceneContext& c)
{
    // The handlers below capture the controller itself, never `c`: the context is a local of
    // BuildScene and is gone by the time a button is tapped.
    ButtonsController& buttons = *c.Buttons;
    Node& screen = Screen(world, "SceneMenu");

    // Sound and theme switches, coins.
    Node& sound = IconButton(screen, "BtnSound", anchor::TopLeft, 48, -36, 112, style::Secondary, assets::IconSoundOn);
    // Goes on the icon's node, beside the image, and not on the button. It needs the finished
    // button first, which is why the tap handler is set afterwards and not passed to IconButton.
    auto& btnSound = sound.FindChild("Icon")->Add<BtnSound>();
    btnSound.State = &sound.Add<engine::Accessible>();  // named by the names table
    btnSound.SoundOn = engine::Picture::FromAsset(assets::IconSoundOn);
    btnSound.SoundOff = engine::Picture::FromAsset(assets::IconSoundOff);
    sound.Get<engine::Button>()->OnClick = [&btnSound] { btnSound.ToggleSound(); };
    ThemeHandler& theme = *c.Theme;
    Node& dark = IconButton(screen, "BtnDarkTheme", anchor::TopLeft, 184, -36, 112, style::Secondary,
                            assets::IconThemeDark, [&theme] { theme.SetDarkTheme(); });
    // Takes the very same place as the dark switch, so only one of the two may be active at a
    // time. The scene starts with the dark one showing, and the theme handler gets both pointers
    // to swap them.
    Node& light = IconButton(screen, "BtnLightTheme", anchor::TopLeft, 184, -36, 112, style::Secondary,
                             assets::IconThemeLight, [&theme] { theme.SetLightTheme(); });
    light.SetActive(false);
    theme.BtnDarkTheme = &dark;
    theme.BtnLightTheme = &light;
    CoinCounter(screen, "Coins", anchor::TopRight, -48, -40);

    // The game's name on its card.
    Node& hero = Add(screen, "Hero", anchor::Top, {0, -196, 900, 700});
    Panel(hero, style::Paper, 56);
    Node& logo = Add(hero, "Logo", anchor::Top, {0, -76, 840, 252});
    Picture(logo, assets::PictureLogo);
    Node& title = Add(hero, "Title", anchor::Top, {0, -400, 800, 150});
    Label(title, "Velkaro", 128, style::Ink, true);
    Node& tagline = Add(hero, "Tagline", anchor::Top, {0, -570, 800, 60});
    Label(tagline, "Find the word hidden in the letters", style::BodySize, style::InkSoft);

    Node& play = TextButton(screen, "BtnPlay", anchor::Top, {0, -950, 720, 180}, style::Accent, style::OnDark, "Play",
                            nullptr, [&buttons] { buttons.ShowGamePlay(); });
    play.Get<engine::Button>()->IsDefault = true;
    // TextButton takes no font size here, so the larger one is set on its "Label" child
    // afterwards. A rename of that child in TextButton would make this lookup fail.
    play.FindChild("Label")->Get<engine::TextLabel>()->FontSize = style::BigNumberSize;

    // The gift tile carries the gift-ready indicator's nodes.
    Node& gift = MenuTile(
        screen, "BtnDailyGift", -330, assets::IconGift, "Daily gift", [&buttons] { buttons.ShowDailyGift(); },
        engine::Colors::White);
    // The tile's ordinary icon doubles as the closed box. From here on a search for "Icon" no
    // longer finds it; the indicator's wiring below uses the new name.
    gift.FindChild("Icon")->Name = "GiftBoxUnopened";
    // Centred on the icon: that starts 34 down and is 132 high, so its middle is 34 + 66 = 100
    // down, the y given here for the star's centre.
    Node& star = Add(gift, "RotatingStar", anchor::Top, {0, -100, 200, 200});
    star.Rect.Pivot = anchor::Center;  // it turns about its middle, not about its top edge
    Picture(star, assets::PictureStarBurst);
    star.Add<AutoRotate>().speed = 24.0f;
    star.SetActive(false);
    // Same rectangle as MenuTile gives its icon, so swapping the closed box for the open one
    // doesn't shift the picture. Keep the two in step.
    Node& ready = Add(gift, "GiftReady", anchor::Top, {0, -34, 132, 132});
    Picture(ready, assets::PictureGiftOpen);
    ready.SetActive(false);
    gift.Add<engine::Accessible>();  // "Daily gift", and ", ready to open" while a gift waits
    auto& indicator = gift.Add<GiftBox>();
    indicator.GiftReady = &ready;
    indicator.GiftBoxUnopened = gift.FindChild("GiftBoxUnopened");
    indicator.RotatingStar = &star;
    MenuTile(
        screen, "BtnShop", 0, assets::IconShop, "Shop", [&buttons] { buttons.ShowShop(); }, style::Secondary);
    MenuTile(
        screen, "BtnHelp", 330, assets::IconHelp, "How to play", [&buttons] { buttons.ShowHelp(); }, style::Secondary);

    // Four buttons spaced 248 apart, symmetric about the centre. Their captions are 230 wide,
    // which leaves 18 between neighbours.
    SmallAction(screen, "BtnRate", -372, assets::IconRate, "Rate", [&buttons] { buttons.OpenRateUs(); });
    SmallAction(screen, "BtnShare", -124, assets::IconShare, "Share", [&buttons] { buttons.ShareOnWhatsApp(); });
    SmallAction(screen, "BtnDeveloper", 124, assets::IconDeveloper, "More games",
                [&buttons] { buttons.OpenDeveloperPage(); });
    SmallAction(screen, "BtnFacebook", 372, assets::IconCommunity, "Community", [&buttons] { buttons.ShowFacebook(); });
    // Showing the screen is left to BuildScene, which activates the menu once the other screens
    // exist.
    return screen;
}

}  // namespace velkaro::scene
