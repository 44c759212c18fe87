// The "Move progress" popup as content: a card high on the screen (a phone's keyboard, when it
// comes up for the field, covers only the bottom), with three pages in the same place, one shown
// at a time (MoveProgress switches them):
//   CodePage     the title, a line on what the code is for, the code in its box, Copy and
//                "Enter a code"; the cross closes the popup
//   EntryPage    the field (CodeField), what is wrong with a code once one is checked, Check
//                and Back
//   ConfirmPage  what the code holds beside what is here, Yes and No
// Every text stands on the card's paper, so it reads the same in both themes. Each page stops taps
// itself (a clear shield over the card), so that for a screen reader each is a popup of its own,
// said with its choices as it comes up.
#include "scene/MoveProgressScene.h"

#include "platform/Accessibility.h"
#include "platform/Animator.h"
#include "scene/Assets.h"
#include "scene/Widgets.h"
#include "screens/CodeField.h"
#include "screens/MoveProgress.h"
#include "state/TransferCode.h"

namespace velkaro::scene {

namespace {

constexpr float CardWidth = 940, CardHeight = 900;
constexpr float CardRise = 240;  // above the screen's middle, clear of a phone's keyboard
constexpr float BoxWidth = 860, BoxHeight = 150;

void PageTitle(Node& page, std::string text)
{
    Label(Add(page, "Title", anchor::Top, {0, -56, 760, 100}), std::move(text), style::BigNumberSize, style::Ink, true);
}

engine::TextLabel& PageText(Node& page, const char* name, std::string text, float y, float h, Color color)
{
    return Label(Add(page, name, anchor::Top, {0, y, 820, h}), std::move(text), style::BodySize, color);
}

Node& Page(Node& card, const char* name)
{
    Node& page = AddFill(card, name);
    auto& shield = page.Add<engine::Image>();
    shield.Shape = engine::ImageShape::RoundedRect;
    shield.Tint = engine::Colors::Clear;
    shield.BlocksTaps = true;
    page.SetActive(false);
    return page;
}

void BuildCodePage(Node& card, MoveProgress& move)
{
    Node& page = Page(card, "CodePage");
    PageTitle(page, "Move progress");
    PageText(page, "Body", "This code holds your level, coins and settings. Enter it in Velkaro on your other device.",
             -168, 150, style::InkSoft);
    Node& box = Add(page, "CodeBox", anchor::Top, {0, -340, BoxWidth, BoxHeight});
    Panel(box, style::PaperShade, 30);
    move.CodeText = &Label(AddFill(box, "Code", 16), "", 60, style::Ink, true);
    move.CodeText->LetterSpacing = 3;
    move.CodeText->WordWrap = false;
    Node& copy = TextButton(page, "BtnCopy", anchor::Top, {0, -540, 600, 140}, style::Accent, style::OnDark,
                            MoveProgress::CopyText, assets::IconCopy, [&move] { move.Copy(); });
    copy.Get<engine::Button>()->IsDefault = true;
    move.CopyCaption = copy.FindChild("Label")->Get<engine::TextLabel>();
    TextButton(page, "BtnEnterCode", anchor::Top, {0, -710, 600, 140}, style::Secondary, style::OnDark, "Enter a code",
               assets::IconTransfer, [&move] { move.EnterCode(); });
    Node& close = IconButton(page, "BtnClose", anchor::TopRight, -24, -24, 88, style::PaperShade, assets::IconClose,
                             [&move] { move.Close(); });
    close.FindChild("Icon")->Get<engine::Image>()->Tint = style::Ink;
    close.Get<engine::Button>()->IsCancel = true;
    move.CodePage = &page;
}

void BuildEntryPage(Node& card, MoveProgress& move)
{
    Node& page = Page(card, "EntryPage");
    PageTitle(page, "Enter a code");
    PageText(page, "Body", "Type the code shown on your other device.", -168, 100, style::InkSoft);
    Node& box = Add(page, "CodeField", anchor::Top, {0, -300, BoxWidth, BoxHeight});
    Panel(box, style::Paper, 30, 4, style::SlotEmptyOutline);
    auto& field = box.Add<CodeField>();
    field.TextDisplay = &Label(AddFill(box, "Text", 16), "", 60, style::Ink, true);
    field.TextDisplay->LetterSpacing = 3;
    field.TextDisplay->WordWrap = false;
    field.Name = "Transfer code";
    field.Placeholder = "Type or paste the code";
    field.Spoken = &box.Add<engine::Accessible>();
    OnTap(box, [&field] { field.TakeKeys(); });
    move.Field = &field;
    // Words, not a colour, say what is wrong; they stand in Ink on the card like every other line.
    move.Problem = &PageText(page, "Problem", "", -476, 180, style::Ink);
    TextButton(page, "BtnCheck", anchor::BottomRight, {-60, 60, 380, 140}, style::Accent, style::OnDark, "Check",
               nullptr, [&move] { move.CheckCode(); });
    Node& back = TextButton(page, "BtnBack", anchor::BottomLeft, {60, 60, 380, 140}, style::PaperShade, style::Ink,
                            "Back", nullptr, [&move] { move.Back(); });
    back.Get<engine::Button>()->IsCancel = true;
    move.EntryPage = &page;
}

void BuildConfirmPage(Node& card, MoveProgress& move)
{
    Node& page = Page(card, "ConfirmPage");
    PageTitle(page, "Replace your progress?");
    move.Question = &PageText(page, "Question", "", -190, 220, style::Ink);
    move.Question->Bold = true;
    PageText(page, "Body", "This device's progress is replaced. To keep a way back, copy its code first.", -430, 150,
             style::InkSoft);
    Node& yes = TextButton(page, "BtnYes", anchor::BottomRight, {-60, 60, 380, 140}, style::Accent, style::OnDark,
                           "Yes", nullptr, [&move] { move.Replace(); });
    yes.Get<engine::Button>()->IsDefault = true;
    Node& no = TextButton(page, "BtnNo", anchor::BottomLeft, {60, 60, 380, 140}, style::PaperShade, style::Ink, "No",
                          nullptr, [&move] { move.Back(); });
    no.Get<engine::Button>()->IsCancel = true;
    move.ConfirmPage = &page;
}

}  // namespace

Node& BuildMoveProgressPopup(Node& screen, MoveProgress& move, ThemeHandler& theme)
{
    Node& popup = AddFill(screen, "PopupMoveProgress");
    popup.SetActive(false);
    Node& card = PopupCard(popup, CardWidth, CardHeight, CardRise);
    BuildCodePage(card, move);
    BuildEntryPage(card, move);
    BuildConfirmPage(card, move);
    move.Popup = &popup;
    move.Theme = &theme;
    return popup;
}

}  // namespace velkaro::scene
