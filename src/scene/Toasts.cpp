#include "scene/Toasts.h"

#include "platform/Accessibility.h"
#include "platform/Animator.h"
#include "platform/Widgets.h"
#include "scene/Style.h"
#include "scene/Widgets.h"
#include "screens/RecoveredProgressNotice.h"
#include "screens/SaveProblemNotice.h"
#include "screens/ToastHandler.h"
#include "screens/TopToastHandler.h"

namespace velkaro::scene {

using engine::AnimKey;
using engine::AnimState;
using engine::Ease;
using engine::Image;
using engine::ImageShape;
using engine::Node;
using engine::TextLabel;

namespace {

// Wide enough for "RAUNCHIER is a word, but not this one" on one line at body size.
constexpr float TopToastWidth = 900.0f;
constexpr float TopToastHeight = 116.0f;
constexpr float BottomToastWidth = 880.0f;
constexpr float BottomToastHeight = 110.0f;
constexpr float SlideIn = 36.0f;  // layout units the toasts travel while they appear or leave

Image& Pill(Node& node, engine::Color fill, float height)
{
    Image& pill = node.Add<Image>();
    pill.Shape = ImageShape::RoundedRect;
    pill.Tint = fill;
    pill.CornerRadius = height * 0.5f;
    return pill;
}

// Eases down into place while it fades in; "ToastHide" takes it the same way back.
void SlideInAndOut(engine::Animator& animator, float inSeconds, float outSeconds)
{
    animator.States = {
        AnimState{"ToastShow",
                  {AnimKey{0.0f, 0.96f, 0.0f, SlideIn, 0.0f, 0.0f, Ease::OutCubic},
                   AnimKey{inSeconds, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f}},
                  false,
                  ""},
        AnimState{"ToastHide",
                  {AnimKey{0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, Ease::OutCubic},
                   AnimKey{outSeconds, 0.96f, 0.0f, SlideIn, 0.0f, 0.0f}},
                  false,
                  ""},
    };
    animator.EntryState = "ToastShow";
}

}  // namespace

// ---- top toast -----------------------------------------------------------------------------

std::unique_ptr<Node> BuildTopToast()
{
    auto toast = std::make_unique<Node>("TopToast");
    toast->Rect.Size = {TopToastWidth, TopToastHeight};
    toast->Rect.Anchor = {0.5f, 1.0f};
    toast->Rect.Pivot = {0.5f, 1.0f};
    toast->Rect.SetPosition(0.0f, -(style::TopBarHeight + 32.0f));
    toast->SetActive(false);

    // A soft shadow under the pill lifts it off whatever the screen shows beneath.
    Node& shadow = toast->AddChild(std::make_unique<Node>("Shadow"));
    shadow.Rect.Size = toast->Rect.Size;
    shadow.Rect.SetPosition(0.0f, -8.0f);
    Pill(shadow, style::Ink.WithAlpha(0.16f), TopToastHeight);

    Node& pill = toast->AddChild(std::make_unique<Node>("Pill"));
    pill.Rect.Size = toast->Rect.Size;
    Image& face = Pill(pill, style::Paper, TopToastHeight);
    face.OutlineWidth = 3.0f;
    face.OutlineColor = style::PaperShade;

    Node& labelNode = toast->AddChild(std::make_unique<Node>("Label"));
    labelNode.Rect.Size = {TopToastWidth - 2.0f * style::Margin, TopToastHeight};
    TextLabel& label = labelNode.Add<TextLabel>();
    label.TextColor = style::Ink;
    label.FontSize = style::BodySize;
    label.Bold = true;
    label.WordWrap = false;  // one line: a longer message takes smaller type, never a second line

    // Appearing: eases down into place while it fades in; leaving: the same way back, then
    // held invisible until the handler switches the node off.
    SlideInAndOut(toast->Add<engine::Animator>(), 0.25f, 0.3f);

    TopToastHandler& handler = toast->Add<TopToastHandler>();
    handler.TextComponent = &label;
    return toast;
}

// ---- bottom toast --------------------------------------------------------------------------

std::unique_ptr<Node> BuildBottomToast()
{
    auto toast = std::make_unique<Node>("BottomToast");
    toast->Rect.Size = {BottomToastWidth, BottomToastHeight};
    toast->Rect.Anchor = {0.5f, 0.0f};
    toast->Rect.Pivot = {0.5f, 0.0f};
    toast->Rect.SetPosition(0.0f, 260.0f);
    toast->SetActive(false);

    // The pill and the label share the node: the handler fades the label (black), and the
    // animator fades the pill with the same 0.5 s in, 3 s held, 0.5 s out, so no empty pill is
    // left behind when the label is switched off.
    Image& pill = Pill(*toast, style::Paper, BottomToastHeight);
    pill.OutlineWidth = 3.0f;
    pill.OutlineColor = style::PaperShade;

    TextLabel& label = toast->Add<TextLabel>();
    label.TextColor = style::Ink;
    label.FontSize = style::BodySize;
    label.Enabled = false;

    const float in = ToastHandler::FadeSeconds;
    const float held = in + static_cast<float>(ToastHandler::ActivationSeconds);
    engine::Animator& animator = toast->Add<engine::Animator>();
    animator.States = {AnimState{
        "ToastShow",
        {AnimKey{0.0f, 0.96f, 0.0f, -SlideIn, 0.0f, 0.0f, Ease::OutCubic},
         AnimKey{in, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, Ease::Linear},
         AnimKey{held, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, Ease::Linear}, AnimKey{held + in, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
        false,
        ""}};
    animator.EntryState = "ToastShow";

    toast->Add<ToastHandler>();
    return toast;
}

// ---- the notice that progress cannot be saved ----------------------------------------------

std::unique_ptr<Node> BuildSaveProblemNotice()
{
    constexpr float Width = 960.0f;
    constexpr float Height = 190.0f;
    auto notice = std::make_unique<Node>("SaveNotice");  // stays active: its behaviour watches
    notice->Rect.FillParent = true;                      // the whole window, for the card's anchor

    Node& card = notice->AddChild(std::make_unique<Node>("Card"));
    card.Rect.Size = {Width, Height};
    card.Rect.Anchor = {0.5f, 1.0f};
    card.Rect.Pivot = {0.5f, 1.0f};
    card.Rect.SetPosition(0.0f, -(style::TopBarHeight + 24.0f));
    card.SetActive(false);
    card.Add<engine::Accessible>().AnnounceWhenShown = engine::Politeness::Polite;  // no code says it

    Node& shadow = card.AddChild(std::make_unique<Node>("Shadow"));
    shadow.Rect.Size = card.Rect.Size;
    shadow.Rect.SetPosition(0.0f, -8.0f);
    Image& shade = shadow.Add<Image>();
    shade.Shape = ImageShape::RoundedRect;
    shade.Tint = style::Ink.WithAlpha(0.25f);
    shade.CornerRadius = style::PanelRadius;

    Node& face = card.AddChild(std::make_unique<Node>("Face"));
    face.Rect.Size = card.Rect.Size;
    Image& panel = face.Add<Image>();
    panel.Shape = ImageShape::RoundedRect;
    panel.Tint = style::Ink;
    panel.CornerRadius = style::PanelRadius;
    panel.OutlineWidth = 4.0f;
    panel.OutlineColor = style::Gold;

    Node& title = card.AddChild(std::make_unique<Node>("Title"));
    title.Rect.Size = {Width - 2.0f * style::Margin, 70.0f};
    title.Rect.SetPosition(0.0f, 34.0f);
    TextLabel& titleLabel = title.Add<TextLabel>("Your progress can't be saved right now");
    titleLabel.TextColor = style::OnDark;
    titleLabel.FontSize = style::BodySize;
    titleLabel.Bold = true;

    Node& detail = card.AddChild(std::make_unique<Node>("Detail"));
    detail.Rect.Size = {Width - 2.0f * style::Margin, 60.0f};
    detail.Rect.SetPosition(0.0f, -36.0f);
    TextLabel& detailLabel = detail.Add<TextLabel>("Keep playing: the game saves it as soon as it can");
    detailLabel.TextColor = style::PaperShade;
    detailLabel.FontSize = style::SmallSize;

    SlideInAndOut(card.Add<engine::Animator>(), 0.25f, static_cast<float>(SaveProblemNotice::HideSeconds));
    notice->Add<SaveProblemNotice>().Card = &card;
    return notice;
}

// ---- the notice that saved progress was damaged ---------------------------------------------

std::unique_ptr<Node> BuildRecoveredProgressNotice()
{
    auto notice = std::make_unique<Node>("RecoveredNotice");  // stays active: its behaviour reads the store
    notice->Rect.FillParent = true;
    auto& handler = notice->Add<RecoveredProgressNotice>();

    Node& popup = AddFill(*notice, "Popup");
    popup.SetActive(false);
    Node& card = PopupCard(popup, 900, 700);

    Node& title = Add(card, "Title", anchor::Top, {0, -60, 800, 100});
    Label(title, RecoveredProgressNotice::Title, style::ButtonTextSize, style::Ink, true);
    Node& message = Add(card, "Message", anchor::Top, {0, -180, 780, 150});
    handler.Message = &Label(message, "", style::BodySize, style::Ink);
    Node& keptAs = Add(card, "KeptAs", anchor::Top, {0, -345, 780, 100});
    handler.KeptAs = &Label(keptAs, "", style::SmallSize, style::InkSoft);

    Node& ok = TextButton(card, "BtnContinue", anchor::Bottom, {0, 56, 560, 140}, style::Accent, style::OnDark,
                          "Continue", nullptr, [&handler] { handler.Close(); });
    ok.Get<engine::Button>()->IsDefault = true;  // Enter, and releasing Escape, close it too
    ok.Get<engine::Button>()->IsCancel = true;
    handler.Popup = &popup;
    return notice;
}

}  // namespace velkaro::scene
