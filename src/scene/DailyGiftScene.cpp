// The daily gift: a gift box to open when the countdown has run out, a star turning behind it,
// the coins it gave, and (where notices need the player's leave) the question whether to be
// reminded of the next one.
#include "platform/Animator.h"
#include "platform/Text.h"
#include "rewards/DailyGiftHandler.h"
#include "rewards/GiftReminderPopup.h"
#include "scene/Assets.h"
#include "scene/Screens.h"
#include "scene/Sounds.h"
#include "scene/Widgets.h"
#include "screens/AutoRotate.h"
#include "screens/ButtonsController.h"
#include "state/Globals.h"

namespace velkaro::scene {

namespace {

// "Remind me when the next gift is ready?" Yes / Not now, over the screen.
Node& BuildGiftReminderPopup(Node& screen, GiftReminderPopup& reminder)
{
    Node& popup = AddFill(screen, "PopupGiftReminder");
    popup.SetActive(false);
    Node& card = PopupCard(popup, 860, 960);
    Node& badge = Add(card, "Badge", anchor::Top, {0, -60, 200, 200});
    Disc(badge, style::Gold);
    Picture(AddFill(badge, "Icon", 42), assets::IconGift);
    Label(Add(card, "Title", anchor::Top, {0, -290, 760, 180}), GiftReminderPopup::Question, style::BigNumberSize,
          style::Ink, true);
    Label(Add(card, "Body", anchor::Top, {0, -480, 740, 110}),
          engine::Concat("A notice in ", Globals::FreeGiftTimeInHours, " hours, once you allow it."), style::BodySize,
          style::InkSoft);
    Node& yes = TextButton(card, "BtnYes", anchor::Bottom, {0, 200, 560, 130}, style::Accent, style::OnDark, "Yes",
                           nullptr, [&reminder] { reminder.Yes(); });
    yes.Get<engine::Button>()->IsDefault = true;
    Node& later = TextButton(card, "BtnNotNow", anchor::Bottom, {0, 50, 560, 120}, style::PaperShade, style::Ink,
                             "Not now", nullptr, [&reminder] { reminder.NotNow(); });
    // Escape presses this button, so dismissing the popup by key also stores the refusal and ends
    // later offers.
    later.Get<engine::Button>()->IsCancel = true;
    return popup;
}

}  // namespace

Node& BuildDailyGiftScreen(Node& world, SceneContext& c)
{
    // The back button's action captures this reference and not the context, so the controller has
    // to outlive the screen while c need not.
    ButtonsController& buttons = *c.Buttons;
    Node& screen = Screen(world, "SceneDailyGift");
    // Added before the nodes it drives because the box's tap captures it; its pointers are filled
    // in further down, once those nodes exist.
    auto& handler = screen.Add<DailyGiftHandler>();
    BackButton(screen, [&buttons] { buttons.ShowMenu(); });
    ScreenTitle(screen, "Daily gift", 40);
    CoinCounter(screen, "Coins", anchor::TopRight, -48, -40);

    Node& stage = Add(screen, "Stage", anchor::Top, {0, -230, 960, 1000});
    Panel(stage, style::Paper, 56);
    // Siblings are drawn in the order they are added, so the star goes in before the box. Both
    // share one centre, and 760 against 460 leaves 150 units of star on each side.
    Node& star = Add(stage, "RotatingStarAnimation", anchor::Center, {0, 40, 760, 760});
    Picture(star, assets::PictureStarBurst);
    star.Add<AutoRotate>().speed = 18.0f;
    Node& box = Add(stage, "GiftBox", anchor::Center, {0, 40, 460, 460});
    Picture(box, assets::PictureGiftClosed);
    box.Add<engine::Dissolve>().Duration = 0.8f;
    OnTap(box, [&handler] { handler.OpenGiftBox(); });

    // Centred where the box is and added after it, so the coins appear in front. The picture takes
    // the top 260 of 460 units and the amount runs from 300 to 430, leaving 40 between them.
    Node& coins = Add(stage, "GiftCoinContainer", anchor::Center, {0, 40, 520, 460});
    Picture(Add(coins, "Coins", anchor::Top, {0, 0, 300, 260}), assets::PictureRewardCoins);
    Node& amount = Add(coins, "TextBonusCoin", anchor::Bottom, {0, 30, 300, 130});
    auto& amountLabel = Label(amount, "", 110, style::GoldText, true);
    amountLabel.OutlineColor = style::Paper;
    amountLabel.OutlineWidth = 4;
    auto& pop = coins.Add<engine::Animator>();
    pop.States = {PopInState("Appear")};
    pop.EntryState = "Appear";
    coins.SetActive(false);

    // Offsets run down from the screen's top edge: the stage ends at 230 + 1000 = 1230, this line
    // spans 1290 to 1360, the time 1380 to 1510 and the note 1560 to 1630. A taller item means
    // moving those below it.
    Node& next = Add(screen, "TextNextGiftIn", anchor::Top, {0, -1290, 700, 70});
    auto& nextLabel = Label(next, "Next gift in", style::BodySize, style::Ink, true);
    nextLabel.PillColor = style::Paper;
    nextLabel.PillRadius = 35;
    Node& time = Add(screen, "TimeLeft", anchor::Top, {0, -1380, 640, 130});
    auto& timeLabel = Label(time, "", style::BigNumberSize, style::Ink, true);
    timeLabel.PillColor = style::Paper;
    timeLabel.PillRadius = 65;

    Node& note = Add(screen, "Note", anchor::Top, {0, -1560, 900, 70});
    auto& noteLabel = Label(note, engine::Concat("A new gift is ready every ", Globals::FreeGiftTimeInHours, " hours."),
                            style::SmallSize, style::InkSoft);
    noteLabel.PillColor = style::Paper;
    noteLabel.PillRadius = 35;

    // These are plain pointers to parts of this same screen. The box, star, coins and caption are
    // passed as nodes, the amount and the time as labels.
    handler.GiftBox = &box;
    handler.RotatingStarAnimation = &star;
    handler.GiftCoinContainer = &coins;
    handler.TextBonusCoin = &amountLabel;
    handler.TextNextGiftIn = &next;
    handler.TimeLeft = &timeLabel;
    handler.SndCoinsReceived = sounds::CoinsReceived();

    auto& reminder = screen.Add<GiftReminderPopup>();
    // The component comes first because the popup's buttons capture it; the popup is added last so
    // that it is drawn over the rest of the screen.
    reminder.Popup = &BuildGiftReminderPopup(screen, reminder);
    handler.Reminder = &reminder;
    return screen;
}

}  // namespace velkaro::scene
