/*
 * Builds the ad card's node tree and runs its countdown frame by frame. Build returns a detached
 * root that carries the SponsoredCard behaviour, and the behaviour keeps pointers to the few child
 * nodes it changes later. OnFrame takes the frame time off the remaining seconds and then either
 * refreshes the label or calls Earn, which swaps the footer for the Continue button. Both buttons
 * lead to Close, so an early close differs only in that no Earned call came before it. The earned
 * and closed flags keep each report to one at most.
 */
#include "platform/overlays/SponsoredCard.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/overlays/OverlayKit.h"

namespace engine {

namespace {

using namespace overlay;
// The video hides the game more than a sheet does: the scrim is more opaque than the style's.
constexpr float ScrimAlpha = 215.0f / 255.0f;

constexpr const char* CloseIcon = "icons/close.svg";

TextLabel& AddPill(Node& parent, const char* name, float x, float y, float w, const std::string& text, Color fill,
                   Color ink)
{
    // The pill radius set below is half of this height, 84 / 2 = 42, which makes the ends full
    // half circles.
    Node& pill = AddNode(parent, name, x, y, w, 84.0f);
    TextLabel& label = AddLabel(pill, text, 34.0f, true, ink);
    label.PillColor = fill;
    label.PillRadius = 42.0f;
    label.PillPaddingX = 30.0f;
    return label;
}
}  // namespace

// ---- building ------------------------------------------------------------------------------------

std::unique_ptr<Node> SponsoredCard::Build(const Content& content, double countdownSeconds, Calls calls)
{
    const OverlayStyle look = CurrentStyle();
    auto root = std::make_unique<Node>(NodeName);
    root->Rect.Size = {CanvasWidth, CanvasHeight};
    AddShape(*root, ImageShape::RoundedRect, look.Scrim.WithAlpha(ScrimAlpha)).BlocksTaps = true;
    SponsoredCard& card = root->Add<SponsoredCard>();
    card.calls = std::move(calls);
    // A zero or negative countdown starts at 0: the label first reads "Reward in 0 s" and the
    // reward is earned on the first frame.
    card.remaining = countdownSeconds > 0.0 ? countdownSeconds : 0.0;

    Node& panel = AddNode(*root, "Panel", 0.0f, 0.0f, 940.0f, 1560.0f);
    AddShape(panel, ImageShape::RoundedRect, look.Card, 48.0f);
    AddPill(panel, "Sponsored", -270.0f, 690.0f, 300.0f, "Sponsored", look.CardShade, look.InkSoft);
    card.countdownLabel = &AddPill(panel, "Countdown", 110.0f, 690.0f, 340.0f, "", look.Quiet, look.OnColour);

    Node& close = AddNode(panel, "BtnClose", 385.0f, 690.0f, 110.0f, 110.0f);
    AddShape(close, ImageShape::Circle, look.Ink);
    SponsoredCard* self = &card;
    close.Add<Button>([self] { self->Close(); }).IsCancel = true;  // releasing Escape: closed, nothing earned
    close.Add<Accessible>("Close");                                // only a cross is drawn
    Node& cross = AddNode(close, "Icon", 0.0f, 0.0f, 56.0f, 56.0f);
    cross.Add<Image>(Picture::FromAsset(CloseIcon));

    Node& picture = AddNode(panel, "Picture", 0.0f, 290.0f, 560.0f, 560.0f);
    picture.Add<Image>(Picture::FromAsset(content.Picture));
    AddLabel(AddNode(panel, "Title", 0.0f, -70.0f, 860.0f, 110.0f), content.Title, 68.0f, true, look.Ink);
    TextLabel& body =
        AddLabel(AddNode(panel, "Body", 0.0f, -250.0f, 820.0f, 220.0f), content.Body, 42.0f, false, look.InkSoft);
    body.VerticalAlign = VAlign::Top;

    // The footer spans y -610 to -510 and the Continue button -685 to -535, so they overlap and
    // must not show together; Earn hides one as it shows the other.
    card.footerLabel = &AddLabel(AddNode(panel, "Footer", 0.0f, -560.0f, 820.0f, 100.0f),
                                 "Watch to the end to earn your reward", 36.0f, false, look.InkSoft);
    Node& next = AddNode(panel, "BtnContinue", 0.0f, -610.0f, 600.0f, 150.0f);
    AddShape(next, ImageShape::RoundedRect, look.Primary, 40.0f);
    Button& nextButton = next.Add<Button>([self] { self->Close(); });
    nextButton.IsDefault = true;  // Enter, once the reward is earned
    AddLabel(AddNode(next, "Label", 0.0f, 0.0f, 540.0f, 120.0f), "Continue", 52.0f, true, look.OnColour);
    next.SetActive(false);
    card.continueButton = &next;

    // Fills the still empty pill before the first frame. It has to come after countdownLabel is
    // set, since ShowCountdown does nothing without it.
    card.ShowCountdown();
    return root;
}

Node* SponsoredCard::OpenCard()
{
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->Overlay().FindChild(NodeName) : nullptr;
}

// ---- the countdown -------------------------------------------------------------------------------

void SponsoredCard::OnFrame()
{
    if (closed) return;
    // Tested before `earned`, so a card that is only waiting for Continue also goes when its ad
    // does.
    if (!AdAlive()) {  // its ad is gone: nobody is left to tell
        closed = true;
        GetNode().Destroy();
        return;
    }
    if (earned) return;
    remaining -= FrameTime();
    if (remaining <= 0.0) {
        remaining = 0.0;
        Earn();
    } else {
        ShowCountdown();
    }
}

void SponsoredCard::ShowCountdown()
{
    // Rounds up, so 4.2 shows 5 and the label reaches 0 only at the end. The small margin absorbs
    // drift: 4.0000004 shows 4, where a plain ceil would give 5.
    const int seconds = static_cast<int>(std::ceil(remaining - 1e-6));  // frame times add up inexactly
    if (seconds == shownSeconds || !countdownLabel) return;             // an idle frame allocates nothing
    shownSeconds = seconds;
    countdownLabel->Text = "Reward in " + std::to_string(seconds) + " s";
}

// OnFrame is the only caller and has just checked AdAlive, which is why the call below does not
// check it again. The flag and the nodes are updated first, so the handler finds the card already
// in its earned state.
void SponsoredCard::Earn()
{
    earned = true;
    if (countdownLabel) countdownLabel->Text = "Reward earned";
    Announce("Reward earned");  // the change a player waits for, said as it shows
    if (footerLabel) footerLabel->GetNode().SetActive(false);
    if (continueButton) continueButton->SetActive(true);
    if (calls.Earned) calls.Earned();
}

void SponsoredCard::Close()
{
    if (closed) return;
    // Set before the handler runs, so a handler that calls Close again returns at once instead of
    // reporting twice.
    closed = true;
    if (AdAlive() && calls.Closed) calls.Closed();
    GetNode().Destroy();
}

}  // namespace engine
