// The gameplay screen as content: every node of SceneGamePlay with its size, colour, picture
// and text, and the wiring of GamePlayHandler's fields and of the buttons' operations. What the
// nodes do lives in gameplay/ (and screens/, rewards/, services/); this file only builds them,
// once, as the scene loads. Every figure the player reads here (prices, rewards, counts) comes
// from the game's constants, never a literal.
//
// Sections, each opened by a "// ---- <name>" banner:
//   pieces                      an assist button with its price tag, the attention animator
//   the cross-promotion banner  SelfAd, its paper frame and tag (ShowSelfAds fills it)
//   popups                      the shell, the milestone reward, rate-us, the two offers
//                               (clue, skip) and the confirmation (solve, not enough coins)
//   side menu                   its items and panel (SidebarMenu); "Move progress" is
//                               MoveProgressScene.cpp
//   the slot and key templates  MakeAnswerSlot, MakeKeyboardKey (copied by the controller)
//   the screen                  the regions' boxes, one builder per region (top bar, clue,
//                               word card, answer slots, assists, after a solved level,
//                               keyboard, next level, popups and side menu), and
//                               BuildGamePlayScreen, which calls them in drawing order
#include "scene/GamePlayScene.h"

#include "gameplay/AnswerKeyHandler.h"
#include "gameplay/GamePlayHandler.h"
#include "gameplay/KeyboardCreator.h"
#include "gameplay/KeyboardHandler.h"
#include "gameplay/PopupController.h"
#include "gameplay/PopupRateUsHandler.h"
#include "gameplay/PopupVideohandler.h"
#include "platform/Text.h"
#include "scene/Assets.h"
#include "scene/MoveProgressScene.h"
#include "scene/Screens.h"
#include "scene/Sounds.h"
#include "scene/Toasts.h"
#include "scene/Widgets.h"
#include "screens/BtnSound.h"
#include "screens/ButtonsController.h"
#include "screens/MoveProgress.h"
#include "screens/SidebarMenu.h"
#include "screens/ThemeHandler.h"
#include "services/ShowSelfAds.h"
#include "state/Globals.h"

namespace velkaro::scene {

using engine::AnimKey;
using engine::AnimState;
using engine::Ease;
using engine::HAlign;

namespace {

// ---- pieces ----------------------------------------------------------------------------------

void AddCostTag(Node& parent, std::string name, float x, float y, int cost)
{
    Node& tag = Add(parent, std::move(name), anchor::Top, {x, y, 124, 50});
    Panel(tag, style::Paper, 25);
    Node& coin = Add(tag, "Coin", anchor::Left, {10, 0, 36, 36});
    Picture(coin, assets::IconCoin);
    Node& count = Add(tag, "Cost", anchor::Left, {50, 0, 64, 50});
    Label(count, std::to_string(cost), style::SmallSize, style::Ink, true);
    tag.Add<engine::Accessible>().Hidden = true;  // the button's own name says the price
}

// An assist button: a rounded square in the assist colour with a white icon and its price under it.
Node& AssistButton(Node& bar, const char* name, float x, const char* icon, int cost, std::function<void()> action)
{
    Node& button = Add(bar, name, anchor::Top, {x, 0, 164, 164});
    Panel(button, style::Secondary, 44);
    OnTap(button, std::move(action));
    Node& glyph = AddFill(button, "Icon", 36);
    Picture(glyph, icon);
    AddCostTag(bar, std::string(name) + "Cost", x, -176, cost);
    return button;
}

engine::Animator& AttentionAnimator(Node& node)
{
    auto& animator = node.Add<engine::Animator>();
    animator.States = {
        HoldState("ButtonNormalState"),
        AnimState{"ButtonScaleInOut",
                  {AnimKey{0.0f, 1.0f, 0, 0, 0, 1, Ease::OutCubic}, AnimKey{0.18f, 1.14f, 0, 0, -6, 1, Ease::InOutSine},
                   AnimKey{0.36f, 1.0f, 0, 0, 5, 1, Ease::InOutSine},
                   AnimKey{0.54f, 1.08f, 0, 0, -3, 1, Ease::OutCubic}, AnimKey{0.75f, 1.0f}},
                  false,
                  "ButtonNormalState"}};
    animator.EntryState = "ButtonNormalState";
    return animator;
}

// ---- the cross-promotion banner ----------------------------------------------------------------

// The banner: the picture on the node's own image, a paper border and a small tag over it. It
// waits invisible (and untappable) until ShowSelfAds has a picture in place, then rises and
// fades in; each activation starts it hidden again.
Node& BuildSelfAdBanner(Node& screen)
{
    constexpr float W = ShowSelfAds::BannerWidth, H = ShowSelfAds::BannerHeight;  // one layout unit a pixel
    Node& selfAd = Add(screen, "SelfAd", anchor::Top, {0, -1200, W, H});
    selfAd.Add<engine::Image>().Enabled = false;    // shown once a banner picture is in place
    auto& reveal = selfAd.Add<engine::Animator>();  // before ShowSelfAds: it resets first
    reveal.States = {AnimState{"BannerHidden", {AnimKey{0.0f, 0.94f, 0, -24, 0, 0.0f}}, false, ""},
                     AnimState{"BannerReveal",
                               {AnimKey{0.0f, 0.94f, 0, -24, 0, 0.0f, Ease::OutCubic},
                                AnimKey{0.26f, 1.02f, 0, 0, 0, 1.0f, Ease::InOutSine}, AnimKey{0.4f, 1.0f}},
                               false,
                               ""}};
    reveal.EntryState = "BannerHidden";
    reveal.Transitions = {{std::string(ShowSelfAds::ShowParameter), true, "BannerReveal"}};
    auto& banner = selfAd.Add<ShowSelfAds>();
    banner.ParentAnimator = &reveal;
    OnTap(selfAd, [&banner] { banner.OpenPromotionGamePage(); }).Interactable = false;

    // A paper border just outside the picture, in four bars (a shape's outline is drawn under
    // its fill, so one outlined panel on top would hide the picture).
    constexpr float Border = 8;
    Panel(Add(selfAd, "FrameTop", anchor::Top, {0, Border, W + 2 * Border, Border}), style::Paper, Border / 2);
    Panel(Add(selfAd, "FrameBottom", anchor::Bottom, {0, -Border, W + 2 * Border, Border}), style::Paper, Border / 2);
    Panel(Add(selfAd, "FrameLeft", anchor::Left, {-Border, 0, Border, H}), style::Paper, 0);
    Panel(Add(selfAd, "FrameRight", anchor::Right, {Border, 0, Border, H}), style::Paper, 0);
    Node& tag = Add(selfAd, "Tag", anchor::TopLeft, {12, 34, 250, 52});
    Label(tag, "More games", style::SmallSize, style::Ink, true).PillColor = style::Paper;
    tag.Get<engine::TextLabel>()->PillRadius = 26;
    tag.Get<engine::TextLabel>()->PillPaddingY = 8;

    selfAd.SetActive(false);
    return selfAd;
}

// ---- popups ----------------------------------------------------------------------------------

Node& PopupShell(Node& screen, const char* name, float cardHeight, Node** cardOut)
{
    Node& popup = AddFill(screen, name);
    popup.SetActive(false);
    *cardOut = &PopupCard(popup, 860, cardHeight);
    return popup;
}

void CardTitle(Node& card, std::string text, float y)
{
    Node& title = Add(card, "Title", anchor::Top, {0, y, 760, 100});
    Label(title, std::move(text), style::BigNumberSize, style::Ink, true);
}

void CardBody(Node& card, std::string text, float y, float h = 130)
{
    Node& body = Add(card, "Body", anchor::Top, {0, y, 740, h});
    Label(body, std::move(text), style::BodySize, style::InkSoft);
}

Node& BuildRewardPopup(Node& screen, GamePlayHandler& gameplay)
{
    Node* card = nullptr;
    Node& popup = PopupShell(screen, "PopupReward", 960, &card);
    Node& burst = Add(*card, "Burst", anchor::Top, {0, -40, 420, 420});
    Picture(burst, assets::PictureStarBurst);
    Node& coins = Add(*card, "Coins", anchor::Top, {0, -90, 320, 320});
    Picture(coins, assets::PictureRewardCoins);
    CardTitle(*card, "Milestone reached!", -470);
    CardBody(*card, "Well played. Here is a reward for your progress.", -570);
    Node& collect = TextButton(*card, "BtnCollect", anchor::Bottom, {0, 60, 560, 140}, style::Accent, style::OnDark,
                               engine::Concat("Collect ", Globals::CoinsReward), assets::IconCoin,
                               [&gameplay] { gameplay.GiveRewardAndShowNextLevel(); });
    collect.Get<engine::Button>()->IsDefault = true;
    return popup;
}

Node& BuildRateUsPopup(Node& screen)
{
    Node* card = nullptr;
    Node& popup = PopupShell(screen, "PopupRateUs", 880, &card);
    auto& handler = popup.Add<PopupRateUsHandler>();
    handler.PopupWindow = &popup;
    Node& badge = Add(*card, "Badge", anchor::Top, {0, -60, 200, 200});
    Disc(badge, style::Gold);
    Node& icon = AddFill(badge, "Icon", 42);
    Picture(icon, assets::IconRate);
    CardTitle(*card, "Enjoying Velkaro?", -290);
    CardBody(*card, "A quick rating helps other word lovers find the game.", -390);
    Node& rate = TextButton(*card, "BtnRate", anchor::Bottom, {0, 200, 560, 130}, style::Accent, style::OnDark,
                            "Rate now", assets::IconStar, [&handler] { handler.OpenRateUsPage(); });
    rate.Get<engine::Button>()->IsDefault = true;
    Node& later = TextButton(*card, "BtnLater", anchor::Bottom, {0, 50, 560, 120}, style::PaperShade, style::Ink,
                             "Maybe later", nullptr, [&handler] { handler.ClosePopup(); });
    later.Get<engine::Button>()->IsCancel = true;
    return popup;
}

// An offer popup: pay for an assist with a video or with coins. Only one choice is offered at a
// time, so both stand in the one place under the words and the card is sized for one.
Node& BuildOfferPopup(Node& screen, const char* name, std::string_view type, std::string title, std::string body,
                      std::string coinsText)
{
    Node* card = nullptr;
    Node& popup = PopupShell(screen, name, 560, &card);
    auto& handler = popup.Add<PopupVideohandler>();
    handler.PopupType = std::string(type);
    CardTitle(*card, std::move(title), -60);
    CardBody(*card, std::move(body), -170);
    auto choice = [&card](const char* container, const char* button, Color fill, std::string text, const char* icon,
                          std::function<void()> action) -> Node& {
        Node& holder = Add(*card, container, anchor::Bottom, {0, 60, 620, 150});
        Node& pick = TextButton(holder, button, anchor::Center, {0, 0, 620, 140}, fill, style::OnDark, std::move(text),
                                icon, std::move(action));
        pick.Get<engine::Button>()->IsDefault = true;  // Enter takes the choice on offer
        return holder;
    };
    handler.ContainerContinueForVideo =
        &choice("ContainerContinueForVideo", "BtnVideo", style::Secondary, "Watch a video", assets::IconVideo,
                [&handler] { handler.ContinueForVideo(); });
    handler.ContainerContinueForCoins =
        &choice("ContainerContinueForCoins", "BtnCoins", style::Accent, std::move(coinsText), assets::IconCoin,
                [&handler] { handler.ContinueForCoins(); });
    Node& close = IconButton(*card, "BtnClose", anchor::TopRight, -24, -24, 88, style::PaperShade, assets::IconClose,
                             [&handler] { handler.ClosePopup(); });
    close.FindChild("Icon")->Get<engine::Image>()->Tint = style::Ink;
    close.Get<engine::Button>()->IsCancel = true;
    return popup;
}

// The confirmation popup: solve for coins, or coins are short and the shop can help. The picture
// and the words change with the type; the pictures hold no text, so the caption says it.
Node& BuildConfirmPopup(Node& screen, Node& shop)
{
    Node* card = nullptr;
    Node& popup = PopupShell(screen, "Popup", 1000, &card);
    auto& controller = popup.Add<PopupController>();
    controller.SceneGamePlay = &screen;
    controller.SceneShop = &shop;
    controller.Popup = &popup;
    Node& picture = Add(*card, "ImageContainer", anchor::Top, {0, -40, 460, 460});
    Picture(picture, assets::PictureSolve);
    controller.ImageContainer = &picture;
    controller.ImageSolve = engine::Picture::FromAsset(assets::PictureSolve);
    controller.ImageNotEnoughCoins = engine::Picture::FromAsset(assets::PictureNoCoins);
    Node& caption = Add(*card, "Caption", anchor::Top, {0, -516, 760, 220});
    controller.Caption = &Label(caption, "", style::BodySize, style::Ink, true);
    Node& yes = TextButton(*card, "BtnYes", anchor::BottomLeft, {60, 60, 350, 140}, style::Accent, style::OnDark, "Yes",
                           nullptr, [&controller] { controller.YesBtnClicked(); });
    Node& no = TextButton(*card, "BtnNo", anchor::BottomRight, {-60, 60, 350, 140}, style::PaperShade, style::Ink, "No",
                          nullptr, [&controller] { controller.NoBtnClicked(); });
    yes.Get<engine::Button>()->IsDefault = true;
    no.Get<engine::Button>()->IsCancel = true;
    controller.YesText = yes.GetInChildren<engine::TextLabel>();
    controller.NoText = no.GetInChildren<engine::TextLabel>();
    controller.WordingSolve = {engine::Concat("Solve this word for ", Globals::CoinsForSolve, " coins?"), "Solve it",
                               "Not now"};
    controller.WordingNotEnoughCoins = {"You need more coins for that.\nVisit the shop to earn some.", "Go to shop",
                                        "Not now"};
    return popup;
}

// ---- side menu -------------------------------------------------------------------------------

Node& SidebarItem(Node& panel, const char* name, float y, const char* icon, std::string text,
                  std::function<void()> action)
{
    Node& item = TextButton(panel, name, anchor::Top, {0, y, 600, 124}, style::PaperShade, style::Ink, std::move(text),
                            icon, std::move(action));
    item.FindChild("Icon")->Get<engine::Image>()->Tint = style::Secondary;
    return item;
}

Node& BuildSidebar(Node& screen, SidebarMenu& menu, SceneContext& c)
{
    ButtonsController& buttons = *c.Buttons;
    ThemeHandler& theme = *c.Theme;
    Node& sidebar = AddFill(screen, "Sidebar");
    sidebar.SetActive(false);
    auto& animator = sidebar.Add<engine::Animator>();
    animator.States = {
        AnimState{"SidebarOpen",
                  {AnimKey{0.0f, 1.0f, -760, 0, 0, 0.0f, Ease::OutCubic}, AnimKey{0.28f, 1.0f, 0, 0, 0, 1.0f}},
                  false,
                  ""},
        // Played from a quarter in; the remaining three quarters take the 0.25 s before the
        // sidebar is switched off.
        AnimState{"SidebarClose",
                  {AnimKey{0.0f, 1.0f, 0, 0, 0, 1.0f, Ease::InCubic}, AnimKey{1.0f / 3.0f, 1.0f, -760, 0, 0, 0.0f}},
                  false,
                  ""}};
    animator.EntryState = "SidebarOpen";

    Node& dim = Backdrop(sidebar, "Backdrop");
    OnTap(dim, [&menu] { menu.HideSidebar(); });
    dim.Add<engine::Accessible>("Close the menu");  // a tap beside the panel
    Node& panel = Add(sidebar, "Panel", anchor::Left, {0, 0, 720, 1920});
    Panel(panel, style::Paper, 0);
    Node& logo = Add(panel, "Logo", anchor::Top, {0, -96, 640, 192});
    Picture(logo, assets::PictureLogo);
    Node& title = Add(panel, "Title", anchor::Top, {0, -330, 600, 110});
    Label(title, "Velkaro", style::TitleSize, style::Ink, true);
    // Enter or a new press of Escape closes it (the press that held it open belongs to the screen).
    Node& resume = SidebarItem(panel, "ItemResume", -520, assets::IconBack, "Resume", [&menu] { menu.HideSidebar(); });
    resume.Get<engine::Button>()->IsDefault = true;
    resume.Get<engine::Button>()->IsCancel = true;
    SidebarItem(panel, "ItemMenu", -664, assets::IconMenu, "Main menu", [&buttons] { buttons.ShowMenu(); });
    SidebarItem(panel, "ItemHelp", -808, assets::IconHelp, "How to play", [&buttons] { buttons.ShowHelp(); });
    Node& share = SidebarItem(panel, "ItemShareOnWhatsapp", -952, assets::IconShare, "Share the game",
                              [&buttons] { buttons.ShareOnWhatsApp(); });
    Node& sound = SidebarItem(panel, "ItemSound", -1096, assets::IconSoundOn, "Sound", {});
    auto& btnSound = sound.FindChild("Icon")->Add<BtnSound>();
    btnSound.State = &sound.Add<engine::Accessible>();
    btnSound.SoundOn = engine::Picture::FromAsset(assets::IconSoundOn);
    btnSound.SoundOff = engine::Picture::FromAsset(assets::IconSoundOff);
    sound.Get<engine::Button>()->OnClick = [&btnSound] { btnSound.ToggleSound(); };
    Node& themeItem = SidebarItem(panel, "ItemTheme", -1240, assets::IconThemeDark, "Light or dark",
                                  [&theme] { theme.ToggleTheme(); });
    theme.DarkState = &themeItem.Add<engine::Accessible>("Dark theme");  // a switch: "Dark theme, on"
    SidebarItem(panel, "ItemMoveProgress", -1384, assets::IconTransfer, "Move progress",
                [&menu] { menu.ShowMoveProgress(); });
    menu.Sidebar = &sidebar;
    menu.ItemShareOnWhatsapp = &share;
    return sidebar;
}

}  // namespace

// ---- the slot and key templates ----------------------------------------------------------------

std::unique_ptr<Node> MakeAnswerSlot()
{
    auto slot = MakeNode("AnswerKey", 100, 100);
    slot->Rect.Anchor = slot->Rect.Pivot = anchor::TopLeft;  // x is the slot's left edge
    Panel(*slot, style::SlotEmpty, style::TileRadius, 4, style::SlotEmptyOutline);
    slot->Add<engine::Accessible>().EmptyText = "blank";
    auto& handler = slot->Add<AnswerKeyHandler>();
    handler.EmptyTint = style::SlotEmpty;
    handler.FilledTint = style::SlotFilled;
    handler.EmptyOutlineWidth = 4;
    handler.FlashLetterOutline = style::Paper;
    OnTap(*slot, [&handler] { handler.HandleClick(); });
    Node& letter = AddFill(*slot, "Letter", 6);
    Label(letter, "", style::TileSize, style::Ink, true);
    Node& indicator = Add(*slot, "ImageIndicator", anchor::TopRight, {14, 14, 44, 44});
    Disc(indicator, style::Correct);
    Node& check = AddFill(indicator, "Check", 8);
    Picture(check, assets::IconCheck);
    indicator.SetActive(false);
    handler.ImageIndicator = &indicator;
    // A revealed slot's mark beside its tint (the salmon alone reads as the error red).
    Node& mark = Add(*slot, "RevealedMark", anchor::BottomRight, {14, -14, 44, 44});  // out at the corner
    Panel(mark, style::Paper, 22, 3, style::Ink);
    Picture(AddFill(mark, "Icon", 8), assets::IconReveal, style::Ink);
    mark.SetActive(false);
    handler.RevealedMark = &mark;
    // The wrong answer's shake, beside its red flash (none when the system asks for less motion).
    auto& shake = slot->Add<engine::Animator>();
    shake.States = {AnimState{"Shake",
                              {AnimKey{0.0f, 1, 0, 0}, AnimKey{0.06f, 1, -14, 0}, AnimKey{0.14f, 1, 12, 0},
                               AnimKey{0.22f, 1, -8, 0}, AnimKey{0.30f, 1, 5, 0}, AnimKey{0.38f, 1, 0, 0}},
                              false,
                              ""}};
    return slot;
}

std::unique_ptr<Node> MakeKeyboardKey()
{
    auto key = MakeNode("Key", 90, 100);
    key->Rect.Anchor = key->Rect.Pivot = anchor::Left;  // x is the key's left edge
    Panel(*key, style::KeyFace, style::KeyRadius, 2, style::KeyEdge);
    key->Add<engine::Accessible>().Prefix = "Letter ";  // "Letter Q"
    auto& handler = key->Add<KeyboardHandler>();
    handler.DeleteName = "Delete the last letter";
    handler.ResetName = "Clear the answer";
    OnTap(*key, [&handler] { handler.KeyPressed(); });
    Node& text = AddFill(*key, "TextContainer");
    Node& letter = AddFill(text, "Letter");
    Label(letter, "", 52, style::Ink, true);
    Node& remove = AddFill(*key, "DeleteImageContainer", 18);
    Picture(remove, assets::IconKeyDelete, style::Ink);
    remove.SetActive(false);
    Node& reset = AddFill(*key, "ResetImageContainer", 18);
    Picture(reset, assets::IconKeyReset, style::Ink);
    reset.SetActive(false);
    handler.TextContainer = &text;
    handler.DeleteImageContainer = &remove;
    handler.ResetImageContainer = &reset;
    return key;
}

// ---- the screen --------------------------------------------------------------------------------

namespace {

// Where each region of the screen sits: against the screen's top, the keyboard and the
// next-level button against its bottom.
namespace region {
constexpr Box LevelPill{0, -40, 340, 104};
constexpr Box Hint{0, -182, 984, 116};
constexpr Box WordCard{0, -334, 984, 276};
constexpr Box AnswerArea{0, -664, 1000, 200};
constexpr Box AssistBar{0, -934, 1000, 230};
constexpr Box Reward{0, -1180, 560, 250};
constexpr Box Keyboard{0, 84, 1080, 350};
constexpr Box NextButton{0, 190, 640, 150};
}  // namespace region

// Top bar: menu, level, coins. The balance is where a player looks for more coins: it opens the
// shop, whose way back returns to this level as it was left.
void BuildTopBar(Node& screen, GamePlayHandler& gameplay, SidebarMenu& sidebarMenu, ButtonsController& buttons)
{
    IconButton(screen, "BtnMenu", anchor::TopLeft, 48, -36, 112, style::Secondary, assets::IconMenu,
               [&sidebarMenu] { sidebarMenu.ShowSidebar(); });
    Node& levelPill = Add(screen, "LevelPill", anchor::Top, region::LevelPill);
    Panel(levelPill, style::Paper, 52);
    Node& levelText = AddFill(levelPill, "LevelText", 8);
    gameplay.LevelText = &Label(levelText, "Level 1", style::ButtonTextSize, style::Ink, true);
    CoinCounter(screen, "Coins", anchor::TopRight, -48, -40, [&buttons] { buttons.ShowShop(); });
}

// The clue: shown only once bought, on a pill of its own.
void BuildHint(Node& screen, GamePlayHandler& gameplay)
{
    Node& hint = Add(screen, "HintText", anchor::Top, region::Hint);
    hint.Add<engine::Accessible>().Prefix = "Clue: ";
    auto& hintLabel = Label(hint, "", style::BodySize, style::Ink);
    hintLabel.PillColor = style::Paper;
    hintLabel.PillRadius = 58;
    hintLabel.Enabled = false;
    auto& hintAnimator = hint.Add<engine::Animator>();
    hintAnimator.States = {HoldState("Idle"), PulseState("HintText", 1.08f, 0.6f, "Idle")};
    hintAnimator.EntryState = "Idle";
    gameplay.HintText = &hintLabel;
}

// The shuffled word.
void BuildWordCard(Node& screen, GamePlayHandler& gameplay)
{
    Node& card = Add(screen, "WordCard", anchor::Top, region::WordCard);
    Panel(card, style::Paper, 48);
    Node& caption = Add(card, "Caption", anchor::Top, {0, -22, 700, 46});
    Label(caption, "Unscramble the word", style::SmallSize, style::InkSoft);
    Node& question = Add(card, "QuestionText", anchor::Center, {0, -24, 930, 160});
    auto& spelled = question.Add<engine::Accessible>();
    spelled.Prefix = "Letters: ";
    spelled.SpellOut = true;
    auto& questionLabel = Label(question, "", 108, style::Ink, true);
    questionLabel.LetterSpacing = 14;
    gameplay.QuestionText = &questionLabel;
}

// The answer slots, laid out by the controller; the nearly-right badge sits under them.
void BuildAnswerArea(Node& screen, GamePlayHandler& gameplay)
{
    Node& area = Add(screen, "AnswerKeyArea", anchor::Top, region::AnswerArea);
    auto& answer = area.Add<engine::Accessible>();
    answer.Prefix = "Your answer: ";
    answer.EmptyText = "blank";
    gameplay.AnswerKeyArea = &area;
    gameplay.AnswerKey = MakeAnswerSlot;
    Node& approx = Add(area, "ApproxAnswer", anchor::Bottom, {0, -22, 340, 60});
    approx.Add<engine::Accessible>();  // its own text, not part of the answer
    Panel(approx, style::Gold, 30);
    Node& approxIcon = Add(approx, "Icon", anchor::Left, {12, 0, 44, 44});
    Picture(approxIcon, assets::PictureNearlyRight);
    Node& approxText = Add(approx, "Text", anchor::Left, {64, 0, 262, 60});
    Label(approxText, "So close!", style::SmallSize, style::Ink, true);
    approx.SetActive(false);
    gameplay.ApproxAnswer = &approx;
}

// Assists: clue, reveal, shuffle, skip, solve.
void BuildAssistBar(Node& screen, GamePlayHandler& gameplay)
{
    Node& bar = Add(screen, "AssistBar", anchor::Top, region::AssistBar);
    Node& btnHint = AssistButton(bar, "BtnHint", -412, assets::IconClue, Globals::CoinsForHint,
                                 [&gameplay] { gameplay.AskToShowHint(); });
    AttentionAnimator(btnHint);
    Node& btnReveal = AssistButton(bar, "BtnReveal", -206, assets::IconReveal, Globals::CoinsForReveal,
                                   [&gameplay] { gameplay.Reveal(); });
    btnReveal.Add<engine::Dissolve>().Duration = 0.7f;
    auto& revealName = btnReveal.Add<engine::Accessible>();  // the badge's count is read after it
    revealName.Prefix = engine::Concat("Reveal a letter, ", Globals::CoinsForReveal, " coins, ");
    revealName.Suffix = " left";
    // How many reveals are left: a count, not an alert, so a neutral badge rather than a red one.
    Node& badge = Add(btnReveal, "BtnRevealRedCircle", anchor::TopRight, {16, 16, 60, 60});
    Panel(badge, style::Badge, 30, 4, style::BadgeEdge);
    Node& revealsLeft = AddFill(badge, "NumRevealsLeft");
    gameplay.NumRevealsLeft =
        &Label(revealsLeft, std::to_string(Globals::NumRevealsAllowed), style::SmallSize, style::Ink, true);
    AssistButton(bar, "BtnShuffle", 0, assets::IconShuffle, GamePlayHandler::CoinsForShuffle,
                 [&gameplay] { gameplay.ShuffleButton(); });
    AssistButton(bar, "BtnSkip", 206, assets::IconSkip, Globals::CoinsForSkip, [&gameplay] { gameplay.AskToSkip(); });
    Node& btnSolve = AssistButton(bar, "BtnSolve", 412, assets::IconSolve, Globals::CoinsForSolve,
                                  [&gameplay] { gameplay.AskToSolve(); });
    AttentionAnimator(btnSolve);
    gameplay.BtnHint = &btnHint;
    gameplay.BtnReveal = &btnReveal;
    gameplay.BtnRevealRedCircle = &badge;
    gameplay.BtnSolve = &btnSolve;
    gameplay.AssistBar = &bar;
}

// After a solved level: the cross-promotion banner, or the bonus on every fifth level.
void BuildAfterSolved(Node& screen, GamePlayHandler& gameplay)
{
    gameplay.SelfAd = &BuildSelfAdBanner(screen);
    Node& reward = Add(screen, "RewardImage", anchor::Top, region::Reward);
    Node& rewardPicture = Add(reward, "Coins", anchor::Top, {0, 0, 220, 190});
    Picture(rewardPicture, assets::PictureRewardCoins);
    Node& rewardText = Add(reward, "Text", anchor::Bottom, {0, 0, 400, 60});
    Label(rewardText, engine::Concat("+", Globals::CoinsBonusFolSolving, " coins"), style::BodySize, style::Ink, true)
        .PillColor = style::Paper;
    rewardText.Get<engine::TextLabel>()->PillRadius = 30;
    reward.SetActive(false);
    gameplay.RewardImage = &reward;
}

// The on-screen keyboard: three rows, keys made one frame after the screen is first shown.
void BuildKeyboard(Node& screen, GamePlayHandler& gameplay)
{
    Node& keyboard = Add(screen, "KeyboardArea", anchor::Bottom, region::Keyboard);
    auto& creator = keyboard.Add<KeyboardCreator>();
    creator.Row1 = &Add(keyboard, "Row1", anchor::Top, {0, 0, 1080, 101});
    creator.Row2 = &Add(keyboard, "Row2", anchor::Top, {0, -124, 1080, 101});
    creator.Row3 = &Add(keyboard, "Row3", anchor::Top, {0, -248, 1080, 101});
    creator.KeyTemplate = MakeKeyboardKey;
    gameplay.KeyboardArea = &keyboard;
}

// The next-level button, where the keyboard was, and the level-complete card.
void BuildNextLevel(Node& screen, GamePlayHandler& gameplay)
{
    Node& next = TextButton(screen, "BtnNextQuestion", anchor::Bottom, region::NextButton, style::Accent, style::OnDark,
                            "Next level", assets::IconSkip, [&gameplay] { gameplay.HandleNextButtonClick(); });
    next.Get<engine::Button>()->IsDefault = true;
    Node& wellDone = Add(next, "WellDone", anchor::Top, {0, 120, 480, 84});
    Label(wellDone, "Well done!", style::ButtonTextSize, style::Ink, true).PillColor = style::Paper;
    wellDone.Add<engine::Accessible>();  // a text of its own, not part of the button's name
    wellDone.Get<engine::TextLabel>()->PillRadius = 42;
    auto& nextAnimator = next.Add<engine::Animator>();
    nextAnimator.States = {PopInState("Appear")};
    nextAnimator.EntryState = "Appear";
    next.SetActive(false);
    gameplay.BtnNextQuestion = &next;

    Node& nextLevel = Add(screen, "PopupNextLevel", anchor::Center, {0, 0, 720, 200});
    Panel(nextLevel, style::Paper, style::PanelRadius);
    Label(AddFill(nextLevel, "Text"), "Level complete!", style::BigNumberSize, style::Ink, true);
    nextLevel.SetActive(false);
    gameplay.PopupNextLevel = &nextLevel;
}

// Popups, then the side menu and the toast above everything.
void BuildPopupsAndMenu(Node& screen, GamePlayHandler& gameplay, SidebarMenu& sidebarMenu, MoveProgress& transfer,
                        SceneContext& context)
{
    gameplay.PopupHint =
        &BuildOfferPopup(screen, "PopupHint", PopupTypes::Hint, "Need a clue?", "See the clue for this word.",
                         engine::Concat("Show clue for ", Globals::CoinsForHint));
    gameplay.PopupSkip =
        &BuildOfferPopup(screen, "PopupSkip", PopupTypes::Skip, "Skip this word?", "Move on to the next level.",
                         engine::Concat("Skip for ", Globals::CoinsForSkip));
    gameplay.Popup = &BuildConfirmPopup(screen, *context.Buttons->SceneShop);
    gameplay.PopupReward = &BuildRewardPopup(screen, gameplay);
    gameplay.PopupRateUs = &BuildRateUsPopup(screen);
    gameplay.Sidebar = &BuildSidebar(screen, sidebarMenu, context);
    BuildMoveProgressPopup(screen, transfer, *context.Theme);
    sidebarMenu.Transfer = &transfer;
    gameplay.TopToast = &screen.AddChild(BuildTopToast());
    ButtonsController& buttons = *context.Buttons;
    transfer.ShowLevel = [&gameplay] { gameplay.ShowNextQuestion(); };
    transfer.ShowRoute = [&buttons] { buttons.ShowGamePlay(); };
    transfer.Announce = [toast = gameplay.TopToast] {
        toast->SetActive(false);  // a toast that is up gives way to this one
        toast->SetActive(true);
    };
}

}  // namespace

Node& BuildGamePlayScreen(Node& world, Node& allLevelsCompleted, SceneContext& context)
{
    Node& screen = Screen(world, "SceneGamePlay");
    screen.Tag = GamePlayHandler::ControllerTag;
    auto& gameplay = screen.Add<GamePlayHandler>();
    auto& sidebarMenu = screen.Add<SidebarMenu>();
    auto& transfer = screen.Add<MoveProgress>();  // after the controller: its activation may lay a level out
    gameplay.SceneGamePlay = &screen;
    gameplay.SceneAllLevelsCompleted = &allLevelsCompleted;

    // Drawn, and reached by Tab, in this order.
    BuildTopBar(screen, gameplay, sidebarMenu, *context.Buttons);
    BuildHint(screen, gameplay);
    BuildWordCard(screen, gameplay);
    BuildAnswerArea(screen, gameplay);
    BuildAssistBar(screen, gameplay);
    BuildAfterSolved(screen, gameplay);
    BuildKeyboard(screen, gameplay);
    BuildNextLevel(screen, gameplay);
    BuildPopupsAndMenu(screen, gameplay, sidebarMenu, transfer, context);

    gameplay.SndLevelCompleted = sounds::LevelCompleted();
    gameplay.SndApproxAnswer = sounds::NearlyRight();
    gameplay.SndWrongAnswer = sounds::WrongAnswer();
    return screen;
}

}  // namespace velkaro::scene
