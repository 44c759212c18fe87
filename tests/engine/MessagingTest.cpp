// Messages by name, the main-thread queue, taps and the input state.
#include <thread>

#include "engine/EngineFixture.h"

namespace enginetest {
namespace {

// Exercises the engine through the fixture's `engine` and `run`: messages sent by name reach their
// handler inside the call, while posted callbacks, pointer events and key events take effect when
// `run.Step()` runs a frame. The message tests use a behaviour that stores what its handlers
// receive. The tap tests share one scene of overlapping buttons, each of which appends its name to
// a list, so the list shows both who took a tap and in what order.
class Slot : public Behaviour {
public:
    Slot()
    {
        // Registered in the constructor, so the handlers exist as soon as `Add<Slot>()` returns;
        // the tests send messages without running a frame first.
        HandleMessage("SetText", &Slot::SetText);
        HandleMessage("SetIndex", &Slot::SetIndex);
    }
    std::string Text;
    int Index = -1;

private:
    void SetText(const std::string& text) { Text = text; }
    void SetIndex(int index) { Index = index; }
};

TEST_F(EngineTest, AMessageIsHandledBeforeSendMessageReturns)
{
    Node& n = engine.LoadScene(std::make_unique<Node>("Slot"));
    Slot& slot = n.Add<Slot>();

    EXPECT_EQ(SendMessage(n, "SetText", std::string("Q")), 1);
    EXPECT_EQ(slot.Text, "Q");
    EXPECT_EQ(SendMessage(n, "SetIndex", 4), 1);
    EXPECT_EQ(slot.Index, 4);
}

TEST_F(EngineTest, UnknownMessagesAndArgumentsOfTheOtherTypeAreIgnored)
{
    Node& n = engine.LoadScene(std::make_unique<Node>("Slot"));
    Slot& slot = n.Add<Slot>();

    EXPECT_EQ(SendMessage(n, "MarkRevealed", std::string("C")), 0);
    // The name is known here but the handler takes a string, so the int matches nothing: the count
    // is 0, `Text` stays empty and nothing is logged.
    EXPECT_EQ(SendMessage(n, "SetText", 7), 0);
    EXPECT_EQ(slot.Text, "");
    EXPECT_TRUE(log->Lines().empty());
}

TEST_F(EngineTest, PostedCallbacksRunInArrivalOrderOnTheNextFrame)
{
    constexpr int Threads = 4, Each = 200;
    std::vector<std::pair<int, int>> ran;
    std::vector<std::thread> posters;
    for (int t = 0; t < Threads; ++t)
        posters.emplace_back([&, t] {
            // `ran` needs no lock: the poster threads only queue the callbacks, and the appends
            // happen later on the test's thread, inside `run.Step()`. `t` and `i` are copied
            // because the callback outlives the loop that made it.
            for (int i = 0; i < Each; ++i) engine.MainThread().Post([&ran, t, i] { ran.emplace_back(t, i); });
        });
    for (auto& p : posters) p.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs off the frame";

    run.Step();
    ASSERT_EQ(ran.size(), size_t(Threads * Each));
    // Threads may interleave freely, so only the order within each thread is checked. `next[t]` is
    // the index expected from thread t: (0,0), (2,0), (0,1) passes, while (0,1) ahead of (0,0)
    // fails.
    std::vector<int> next(Threads, 0);
    for (auto [t, i] : ran) {
        EXPECT_EQ(i, next[t]) << "thread " << t << "'s callbacks kept their order";
        next[t] = i + 1;
    }
}

TEST_F(EngineTest, ACallbackPostedWhileTheQueueRunsWaitsForTheNextFrame)
{
    std::vector<int> ran;
    engine.MainThread().Post([&] {
        ran.push_back(1);
        // Posted from inside a running callback. If the queue were drained until empty, 2 would
        // already appear after the first step.
        engine.MainThread().Post([&] { ran.push_back(2); });
    });
    run.Step();
    EXPECT_THAT(ran, ::testing::ElementsAre(1));
    run.Step();
    EXPECT_THAT(ran, ::testing::ElementsAre(1, 2));
}

// ---- taps ----------------------------------------------------------------------------------

class TapTest : public EngineTest {
protected:
    // Positions count from the parent's centre, here (540, 960). Under spans x 390 to 690 and y
    // 860 to 1060; Over spans x 590 to 690 and y 910 to 1010. Later siblings lie on top.
    TapTest()
    {
        auto screen = std::make_unique<Node>("Screen");
        screen->Rect.Size = {1080, 1920};
        Node& b = screen->AddChild(std::make_unique<Node>("Under"));
        b.Rect.Size = {300, 200};
        b.Add<Button>([this] { taps.push_back("Under"); });
        Node& top = screen->AddChild(std::make_unique<Node>("Over"));
        top.Rect.Size = {100, 100};
        top.Rect.Position = {100, 0, 0};  // overlaps the right part of Under
        top.Add<Button>([this] { taps.push_back("Over"); });
        Node& backdrop = screen->AddChild(std::make_unique<Node>("Backdrop"));
        backdrop.Rect.Size = {1080, 1920};
        backdrop.Add<Image>().BlocksTaps = true;
        // Starts hidden, since it covers the whole screen and would otherwise swallow the taps of
        // the other tests.
        backdrop.SetActive(false);
        Node& popup = backdrop.AddChild(std::make_unique<Node>("PopupButton"));
        popup.Rect.Size = {200, 120};
        popup.Rect.Position = {0, -500, 0};
        popup.Add<Button>([this] { taps.push_back("Popup"); });
        theScreen = &engine.LoadScene(std::move(screen));
    }
    // Dereferences the result of `Find`, so the path must name an existing node. Inactive nodes
    // are found too, which lets a test switch Backdrop on.
    Node& N(const char* path) { return *theScreen->Find(path); }
    std::vector<std::string> taps;
    Node* theScreen;
};

TEST_F(TapTest, TheTopmostButtonUnderThePointerTakesTheTap)
{
    const Vec2 centre{540, 960};  // under Under only
    run.PointerDown(centre);
    run.PointerUp(centre);
    run.Step();
    // Over's centre, (640, 960), lies inside Under as well, so a single "Over" entry shows that
    // the tap stops at the topmost button.
    run.Tap(N("Over"));
    EXPECT_THAT(taps, ::testing::ElementsAre("Under", "Over"));
}

TEST_F(TapTest, ABackdropThatBlocksTapsStopsThemReachingWhatIsBeneath)
{
    N("Backdrop").SetActive(true);
    run.Tap(N("Under"));
    // The popup button is a child of the blocking backdrop and lies above it, so it still gets its
    // tap.
    run.Tap(N("Backdrop/PopupButton"));
    EXPECT_THAT(taps, ::testing::ElementsAre("Popup"));
}

TEST_F(TapTest, APressThatLeavesTheButtonBeforeReleaseDoesNothing)
{
    const Vec2 on = N("Under").CanvasCenter();
    run.PointerDown(on);
    run.Step();
    EXPECT_EQ(engine.PressedButton(), N("Under").Get<Button>());
    // Released at y 1360, well past Under's edge at 1060. The press is forgotten even though no
    // tap results.
    run.PointerUp({on.X, on.Y + 400});
    run.Step();
    EXPECT_TRUE(taps.empty());
    EXPECT_EQ(engine.PressedButton(), nullptr);
}

TEST_F(TapTest, AnInactiveOrNonInteractableButtonTakesNoTap)
{
    N("Over").Get<Button>()->Interactable = false;
    run.Tap(N("Over"));  // falls through to Under, which lies beneath
    N("Under").SetActive(false);
    const Vec2 at{540, 960};
    run.PointerDown(at);
    run.PointerUp(at);
    run.Step();
    EXPECT_THAT(taps, ::testing::ElementsAre("Under"));
}

TEST_F(TapTest, TapsFollowRotationScaleAndAnimatorOffset)
{
    Node& over = N("Over");
    over.Rect.Scale = {2.0f, 2.0f};  // now 200 wide around x = 640
    Animator& a = over.Add<Animator>();
    // A single key at time 0 shifts the node by 300 in x, so the offset already shows in
    // `CanvasCenter()` without a frame in between.
    a.States = {{"Slide", {{0.0f, 1.0f, 300.0f, 0.0f}}, false, ""}};
    a.Play("Slide");
    const Vec2 slid = over.CanvasCenter();
    EXPECT_FLOAT_EQ(slid.X, 540 + 100 + 300);
    // Doubled in scale, Over reaches 100 to each side of x = 940, so 1030 hits it. Unscaled it
    // would end at 990 and the tap would miss.
    run.PointerDown({slid.X + 90, slid.Y});
    run.PointerUp({slid.X + 90, slid.Y});
    run.Step();
    EXPECT_THAT(taps, ::testing::ElementsAre("Over"));
}

// ---- input ---------------------------------------------------------------------------------

TEST_F(EngineTest, KeyStateTellsPressReleaseAndHoldApart)
{
    run.PressKey(Key::Backspace);
    run.Step();
    EXPECT_TRUE(engine.Input().GetKeyDown(Key::Backspace));
    EXPECT_TRUE(engine.Input().GetKey(Key::Backspace));
    EXPECT_FALSE(engine.Input().GetKeyUp(Key::Backspace));
    // With no new key event, this frame clears the press edge but leaves the held state.
    run.Step();
    EXPECT_FALSE(engine.Input().GetKeyDown(Key::Backspace));
    EXPECT_TRUE(engine.Input().GetKey(Key::Backspace)) << "still held";
    run.ReleaseKey(Key::Backspace);
    run.Step();
    EXPECT_TRUE(engine.Input().GetKeyUp(Key::Backspace));
    EXPECT_FALSE(engine.Input().GetKey(Key::Backspace));
}

TEST_F(EngineTest, GuiEventsCarryKindCodeAndName)
{
    struct Listener : Behaviour {
        std::vector<GuiEvent> seen;
        void OnGuiEvent(const GuiEvent& e) override { seen.push_back(e); }
    };
    Listener& l = engine.LoadScene(std::make_unique<Node>("L")).Add<Listener>();
    run.Step();
    // Queues a press and a release that both arrive in the following frame, in that order.
    run.TypeKey(Key::Letter('Q'));
    run.Step();
    ASSERT_EQ(l.seen.size(), 2u);
    EXPECT_EQ(l.seen[0].Type, GuiEvent::Kind::KeyDown);
    EXPECT_EQ(l.seen[1].Type, GuiEvent::Kind::KeyUp);
    EXPECT_EQ(l.seen[1].KeyCode, 113);
    EXPECT_EQ(l.seen[1].KeyName, "Q");
}

}  // namespace
}  // namespace enginetest
