// The shop: free coins for a short video, and how else coins are earned.
#include "gameplay/GamePlayHandler.h"
#include "platform/Text.h"
#include "rewards/AdsManager.h"
#include "rewards/DailyGiftHandler.h"
#include "rewards/ShopHandler.h"
#include "scene/Assets.h"
#include "scene/Screens.h"
#include "scene/Widgets.h"
#include "screens/ButtonsController.h"
#include "state/Globals.h"

namespace velkaro::scene {

namespace {

// One platform's section with the video offer (the game shows one of the two).
Node& VideoSection(Node& screen, const char* name, ShopHandler& shop)
{
    // Both platforms' sections use this one rectangle, so whichever is shown fills the same spot.
    // It ends 200 + 680 = 880 down, 50 above the "WaysToEarn" card.
    Node& section = Add(screen, name, anchor::Top, {0, -200, 960, 680});
    Panel(section, style::Paper, 48);
    Node& badge = Add(section, "Badge", anchor::Top, {0, -48, 200, 200});
    Disc(badge, style::Secondary);
    // The inset of 44 on each side leaves a 112 wide icon inside the 200 wide disc.
    Picture(AddFill(badge, "Icon", 44), assets::IconVideo);
    Label(Add(section, "Title", anchor::Top, {0, -276, 860, 80}), "Free coins", style::BigNumberSize, style::Ink, true);
    // The amount comes from the constant, so the offer's wording follows any change to it.
    Label(Add(section, "Text", anchor::Top, {0, -362, 860, 60}),
          engine::Concat("Watch a short video and get ", AdsManager::CoinsForShopVideo, " coins."), style::BodySize,
          style::InkSoft);
    // Clear of the text above it, as the buttons of the other cards are.
    TextButton(section, "BtnWatch", anchor::Bottom, {0, 56, 560, 140}, style::Accent, style::OnDark, "Watch video",
               assets::IconVideo, [&shop] { shop.ShowRewardedAd(); });
    return section;
}

// One line of the card: picture, text, amount. The text runs from 110 to 690 and the pill starts
// at 860 - 150 = 710, so a longer text has only 20 to spare before it meets the amount.
void WayToEarn(Node& card, const char* name, float y, const char* icon, std::string text, std::string amount)
{
    Node& row = Add(card, name, anchor::Top, {0, y, 860, 110});
    Picture(Add(row, "Icon", anchor::Left, {0, 0, 84, 84}), icon);  // in its own colours, as everywhere else
    Label(Add(row, "Text", anchor::Left, {110, 0, 580, 110}), std::move(text), style::BodySize, style::Ink, false,
          engine::HAlign::Left);
    Node& pill = Add(row, "Amount", anchor::Right, {0, 0, 150, 64});
    Panel(pill, style::PaperShade, 32);
    Label(AddFill(pill, "Text"), std::move(amount), style::SmallSize, style::Ink, true);
}

}  // namespace

Node& BuildShopScreen(Node& world, SceneContext& c)
{
    ButtonsController& buttons = *c.Buttons;
    Node& screen = Screen(world, "SceneShop");
    // This and the "Back" button at the bottom both call LeaveShop, so the two ways out behave
    // alike.
    BackButton(screen, [&buttons] { buttons.LeaveShop(); });
    ScreenTitle(screen, "Shop", 40);
    CoinCounter(screen, "Coins", anchor::TopRight, -48, -40);
    // The shop's video offer; its handler shows the section in use from creation on.
    auto& shop = screen.Add<ShopHandler>();
    // The handler has to exist before its sections, since each "Watch video" button captures it by
    // reference. Both sections are built on every platform and hold children of the same names, so
    // look up a child from its own section, not from the screen.
    shop.IosSection = &VideoSection(screen, "IosSection", shop);
    shop.AndroidSection = &VideoSection(screen, "AndroidSection", shop);

    // The rows start at 140 and step by 120, each 110 high. The third ends at 380 + 110 = 490,
    // leaving 50 at the bottom, so a fourth row needs a taller card.
    Node& card = Add(screen, "WaysToEarn", anchor::Top, {0, -930, 960, 540});
    Panel(card, style::Paper, 48);
    Label(Add(card, "Title", anchor::Top, {0, -40, 860, 80}), "More ways to earn", style::BodySize, style::Ink, true);
    // The wording follows BonusPeriod through Ordinal, while the node's name is fixed text and
    // wouldn't change with it.
    WayToEarn(card, "EveryFifth", -140, assets::IconStar,
              engine::Concat("Solve every ", Ordinal(GamePlayHandler::BonusPeriod), " level"),
              engine::Concat("+", Globals::CoinsBonusFolSolving));
    WayToEarn(card, "Milestones", -260, assets::IconCheck, "Reach a milestone",
              engine::Concat("+", Globals::CoinsReward));
    // Here the dash separates the two ends of a range, so this amount carries no plus sign: limits
    // of 10 and 50 would read "10-50".
    WayToEarn(card, "Gift", -380, assets::IconGift, "Open the daily gift",
              engine::Concat(DailyGiftHandler::GiftCoinsMin, "-", DailyGiftHandler::GiftCoinsMax));
    Node& back = TextButton(screen, "BtnDone", anchor::Bottom, {0, 80, 560, 150}, style::Secondary, style::OnDark,
                            "Back", assets::IconBack, [&buttons] { buttons.LeaveShop(); });
    back.Get<engine::Button>()->IsDefault = true;
    return screen;
}

}  // namespace velkaro::scene
