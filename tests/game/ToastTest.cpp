// The toasts, built as the scene builds them: the top toast's 4 s and 6 s, its appearing and
// leaving animations, re-activation; the bottom toast's black fades, hold, colour given back,
// a zero-second toast, a frame longer than a fade; and both readable on either theme.
#include <cmath>
#include <memory>
#include <string>

#include "game/ScreenFixture.h"
#include "scene/Style.h"
#include "scene/Toasts.h"
#include "screens/ToastHandler.h"
#include "screens/TopToastHandler.h"
#include "state/Globals.h"

namespace velkaro {

// Lets a test choose the text and the seconds itself; the other tests activate the node and take
// the message from Globals::ToastMessage.
struct ToastHandlerTestAccess {
    static void Show(ToastHandler& toast, std::string text, int seconds) { toast.ShowToast(std::move(text), seconds); }
};

namespace testing {
namespace {

using engine::Color;
using engine::Node;
using engine::TextLabel;

// WCAG contrast of two opaque colours.
double Luminance(Color c)
{
    // Undoes the gamma curve of a channel in 0..1, with a straight line near black: 0.5 becomes
    // about 0.214, while 0 and 1 stay as they are.
    auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    // Alpha plays no part, so the result means something only for opaque colours.
    return 0.2126 * lin(c.R) + 0.7152 * lin(c.G) + 0.0722 * lin(c.B);
}
double Contrast(Color a, Color b)
{
    // Sorting the two makes the order of the arguments irrelevant and the ratio at least 1: black
    // on white gives 1.05 / 0.05 = 21 either way round.
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// ---- top toast -----------------------------------------------------------------------------

class TopToastTest : public ScreenFixture {
protected:
    TopToastTest()
    {
        toast = &Load(scene::BuildTopToast());
        animator = toast->GetAnimator();
        label = toast->Get<TopToastHandler>()->TextComponent;
    }
    void Show(const std::string& message)
    {
        // The message has to be in place before the activation, because the label takes its text
        // during SetActive, before another frame runs.
        Globals::ToastMessage = message;
        toast->SetActive(true);
    }
    Node* toast = nullptr;
    engine::Animator* animator = nullptr;
    TextLabel* label = nullptr;
};

TEST_F(TopToastTest, ShowsTheMessageAtOnceLeavesAfterFourSecondsAndSwitchesOffAfterSix)
{
    ASSERT_NE(label, nullptr);
    ASSERT_NE(animator, nullptr);
    EXPECT_FALSE(toast->ActiveSelf()) << "a toast waits to be shown";
    run.Step();
    Show("Almost there...");
    EXPECT_EQ(label->Text, "Almost there...");

    // The steps straddle both deadlines by 0.05 s: checks fall at 3.95 and 4.05 s around the
    // leaving, then at 5.90 and 6.05 s around the switching off.
    run.StepSeconds(3.95);
    EXPECT_NE(animator->CurrentState(), "ToastHide");
    run.StepSeconds(0.1);
    EXPECT_EQ(animator->CurrentState(), "ToastHide");
    run.StepSeconds(1.85);
    EXPECT_TRUE(toast->ActiveSelf());
    run.StepSeconds(0.15);
    EXPECT_FALSE(toast->ActiveSelf());
}

TEST_F(TopToastTest, BeforeAnyMessageItShowsTheInitialOne)
{
    // Activated directly, since Show would overwrite the initial message.
    toast->SetActive(true);
    EXPECT_EQ(label->Text, "Test toast message");
}

TEST_F(TopToastTest, ActivatingItWhileItIsUpChangesNothing)
{
    Show("Almost there...");
    run.StepSeconds(2.0);
    Show("Something else");
    EXPECT_EQ(label->Text, "Almost there...");
    // 2.0 + 4.1 = 6.1 s after the first activation. Had the second Show restarted the timing, the
    // toast would stay up until 8 s.
    run.StepSeconds(4.1);
    EXPECT_FALSE(toast->ActiveSelf()) << "the first toast's timing still holds";
}

TEST_F(TopToastTest, SwitchedOffMidwayItShowsTheCurrentMessageAnewForTheFullTime)
{
    Show("First");
    run.StepSeconds(3.0);
    toast->SetActive(false);
    // At 4.5 s the first toast's routine, had it survived, would have 1.5 s left. The 5.9 s
    // stepped below run well past that point, so a leftover routine would show up as an early
    // switch-off.
    run.StepSeconds(1.5);
    Show("Second");
    EXPECT_EQ(label->Text, "Second");
    EXPECT_EQ(animator->CurrentState(), "ToastShow");
    run.StepSeconds(5.9);
    EXPECT_TRUE(toast->ActiveSelf()) << "the stopped routine must not switch the new toast off";
    run.StepSeconds(0.2);
    EXPECT_FALSE(toast->ActiveSelf());
}

TEST_F(TopToastTest, ItAppearsFromInvisibleToRestAndLeavesToInvisibleBeforeItSwitchesOff)
{
    Show("Almost there...");
    // Drawn first at the start of the appearing animation: no flash of the finished toast.
    EXPECT_FLOAT_EQ(animator->Pose().Alpha, 0.0f);
    // No frame has run since Show, so the activation itself must have put the animator into its
    // starting pose. Positive Y is up.
    EXPECT_GT(animator->Pose().Offset.Y, 0.0f) << "it eases down into place";
    run.StepSeconds(0.3);
    EXPECT_EQ(animator->Pose(), engine::AnimPose{}) << "at rest where the layout put it";

    // Now 4.3 s in, 0.3 s into leaving; the next second ends at 5.3 s, still 0.7 s before the node
    // goes off.
    run.StepSeconds(4.0);
    ASSERT_EQ(animator->CurrentState(), "ToastHide");
    run.StepSeconds(1.0);
    EXPECT_FLOAT_EQ(animator->Pose().Alpha, 0.0f) << "gone well before the node is switched off";
    EXPECT_TRUE(toast->ActiveSelf());
}

// ---- bottom toast --------------------------------------------------------------------------

class BottomToastTest : public ScreenFixture {
protected:
    BottomToastTest()
    {
        toast = &Load(scene::BuildBottomToast());
        label = toast->Get<TextLabel>();
        handler = toast->Get<ToastHandler>();
        run.Step();
    }
    float Alpha() const { return label->TextColor.A; }
    bool Black() const
    {
        // Alpha is left out because the fades change it while the colour stays black.
        return label->TextColor.R == 0.0f && label->TextColor.G == 0.0f && label->TextColor.B == 0.0f;
    }
    // Frames until the label is disabled again, and how many of them showed it fully opaque.
    struct Shown {
        int frames = 0;
        int opaqueFrames = 0;
    };
    Shown RunToTheEnd()
    {
        Shown s;
        // The cap of 1000 frames, 20 s of game time, keeps a toast that never ends from hanging
        // the test.
        while (label->Enabled && s.frames < 1000) {
            run.Step(0.02);
            ++s.frames;
            // The frame that disables the label is counted but not checked for black: by then the
            // label has its own colour back.
            if (label->Enabled) {
                EXPECT_TRUE(Black()) << "the fades are black, frame " << s.frames;
                if (Alpha() == 1.0f) ++s.opaqueFrames;
            }
        }
        return s;
    }
    Node* toast = nullptr;
    TextLabel* label = nullptr;
    ToastHandler* handler = nullptr;
};

TEST_F(BottomToastTest, FadesInBlackHoldsThreeSecondsFadesOutAndGivesTheColourBack)
{
    const Color own = style::Accent;
    // Set before the activation, so there is a colour other than black to give back at the end.
    label->TextColor = own;
    Globals::ToastMessage = "Saved!";
    toast->SetActive(true);
    EXPECT_TRUE(label->Enabled);
    EXPECT_EQ(label->Text, "Saved!");

    // 0.24 s into a 0.5 s fade puts alpha near 0.48; the next 0.3 s reach 0.54 s, just past its
    // end.
    run.StepSeconds(0.24, 0.02);
    EXPECT_GT(Alpha(), 0.3f);
    EXPECT_LT(Alpha(), 0.7f);
    EXPECT_TRUE(Black());
    run.StepSeconds(0.3, 0.02);
    EXPECT_EQ(label->TextColor, engine::Colors::Black) << "opaque black once faded in";

    const Shown rest = RunToTheEnd();
    // 3 s at 0.02 s a frame is 150 frames, less the few already spent above.
    EXPECT_GT(rest.opaqueFrames, 140) << "held about 3 s at 50 frames a second";
    EXPECT_LT(rest.opaqueFrames, 160);
    EXPECT_FALSE(label->Enabled);
    EXPECT_EQ(label->TextColor, own);
    EXPECT_TRUE(toast->ActiveSelf()) << "the bottom toast leaves its node on";
}

TEST_F(BottomToastTest, AToastOfZeroSecondsFadesInAndStraightOut)
{
    toast->SetActive(true);
    // The activation's own toast must finish first, so that the counts below belong to the
    // zero-second one alone.
    RunToTheEnd();
    label->TextColor = style::Ink;
    ToastHandlerTestAccess::Show(*handler, "Quick", 0);
    EXPECT_EQ(label->Text, "Quick");
    const Shown s = RunToTheEnd();
    EXPECT_EQ(s.opaqueFrames, 1) << "opaque for the one frame between the fades";
    EXPECT_GE(s.frames, 50);  // 0.5 s in and 0.5 s out at 0.02 s a frame
    EXPECT_LE(s.frames, 53);
    EXPECT_EQ(label->TextColor, style::Ink);
}

TEST_F(BottomToastTest, AFrameLongerThanAFadeReachesItsEndValueAtOnce)
{
    toast->SetActive(true);
    run.Step(0.9);
    EXPECT_EQ(label->TextColor, engine::Colors::Black);
    while (Alpha() == 1.0f && label->Enabled) run.Step(0.02);  // into the fade-out
    // Guards the next step: the label must still be partly faded, or the long frame would not
    // cross the end of the fade-out.
    ASSERT_TRUE(label->Enabled);
    ASSERT_GT(Alpha(), 0.0f);
    run.Step(0.9);
    EXPECT_EQ(label->TextColor, engine::Colors::Black.WithAlpha(0.0f)) << "the last colour set is exactly the end";
    // The transparent end colour lasts one frame; the next one disables the label.
    run.Step(0.02);
    EXPECT_FALSE(label->Enabled);
}

TEST_F(BottomToastTest, ANodeWithoutALabelIsLogged)
{
    auto bare = std::make_unique<Node>("Bare");
    bare->Add<ToastHandler>();
    Load(std::move(bare));
    run.Step();
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "no label"));
}

TEST_F(BottomToastTest, ItsPillFadesAwayWithTheLabel)
{
    toast->SetActive(true);
    run.StepSeconds(1.0);
    EXPECT_FLOAT_EQ(toast->GetAnimator()->Pose().Alpha, 1.0f);
    RunToTheEnd();
    // The pill fades through the animator, apart from the label's colour, and gets a few more
    // frames to finish.
    run.StepSeconds(0.1);
    EXPECT_FLOAT_EQ(toast->GetAnimator()->Pose().Alpha, 0.0f) << "no empty pill left on screen";
}

// ---- readability ---------------------------------------------------------------------------

// Toast text stands on its own opaque pill, so it reads the same on either theme's background.
TEST(ToastLooks, EveryToastLabelReadsOnItsPillInBothThemes)
{
    // A plain TEST has no fixture to set up the launch state. The toasts are examined as built,
    // never loaded; `top` and `bottom` own the nodes that the cases point into.
    ResetLaunchState();
    auto top = scene::BuildTopToast();
    const auto* topLabel = top->Get<TopToastHandler>()->TextComponent;
    const auto* topPill = top->Find("Pill")->Get<engine::Image>();
    auto bottom = scene::BuildBottomToast();
    const auto* bottomLabel = bottom->Get<TextLabel>();
    const auto* bottomPill = bottom->Get<engine::Image>();

    struct Case {
        const char* what;
        Color text;
        const engine::Image* pill;
    };
    // The bottom label appears twice because its handler paints it black while shown and gives its
    // own colour back afterwards.
    const Case cases[] = {
        {"top toast", topLabel->TextColor, topPill},
        {"bottom toast, black while shown", engine::Colors::Black, bottomPill},
        {"bottom toast, its own colour", bottomLabel->TextColor, bottomPill},
    };
    for (const Case& c : cases) {
        // Contrast ignores alpha, so its figure holds only if the pill is fully opaque.
        EXPECT_FLOAT_EQ(c.pill->Tint.A, 1.0f) << c.what << ": an opaque pill hides either theme's tint";
        EXPECT_GE(Contrast(c.text, c.pill->Tint), 4.5) << c.what;
    }
}

}  // namespace
}  // namespace testing
}  // namespace velkaro
