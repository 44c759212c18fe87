// The hook contract of Node.h: creation, activation, start, deactivation and destruction, in
// their order and counts.
#include "engine/EngineFixture.h"

namespace enginetest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(EngineTest, SceneLoadCreatesEverythingThenActivatesActiveNodesParentFirst)
{
    auto root = Recorded("R");
    Node& a = root->AddChild(Recorded("A"));
    a.AddChild(Recorded("A1"));
    Node& b = root->AddChild(Recorded("B"));
    // B is off before the scene loads, so it and B1 are created but not activated. B1's own flag
    // stays on; it is its parent that keeps it out.
    b.SetActive(false);
    b.AddChild(Recorded("B1"));

    engine.LoadScene(std::move(root));

    // The whole tree is created before the first activation, so an activation hook can count on
    // every other node's creation hook having run.
    EXPECT_THAT(Take(), ElementsAre("R:create", "A:create", "A1:create", "B:create", "B1:create", "R:activate",
                                    "A:activate", "A1:activate"));
    // Loading runs no start hook; those wait for the first frame, and B and B1 are left out
    // because they are inactive.
    run.Step();
    EXPECT_THAT(Take(), ElementsAre("R:start", "A:start", "A1:start"));
    run.Step();
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(EngineTest, ReactivatingAnAncestorRerunsDescendantHooksButStartOnlyOnce)
{
    auto root = Recorded("A");
    // AddChild returns the child it added, so the chained call builds A > B > C and not two
    // children of A.
    root->AddChild(Recorded("B")).AddChild(Recorded("C"));
    Node& a = engine.LoadScene(std::move(root));
    run.Step();
    // Empties the journal, so the next check sees only what follows.
    Take();

    a.SetActive(false);
    // The hooks run inside SetActive, with no frame needed, and the parent comes first when
    // switching off too.
    EXPECT_THAT(Take(), ElementsAre("A:deactivate", "B:deactivate", "C:deactivate"));
    a.SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("A:activate", "B:activate", "C:activate"));
    run.Step();
    EXPECT_THAT(Take(), IsEmpty()) << "start runs once per behaviour";
}

TEST_F(EngineTest, SettingTheSameActiveStateAgainRunsNoHook)
{
    auto root = Recorded("A");
    Node& b = root->AddChild(Recorded("B"));
    Node& a = engine.LoadScene(std::move(root));
    // Drops the create and activate entries that loading wrote.
    Take();

    a.SetActive(true);
    EXPECT_THAT(Take(), IsEmpty());
    b.SetActive(false);
    b.SetActive(false);
    EXPECT_THAT(Take(), ElementsAre("B:deactivate"));
    a.SetActive(false);
    EXPECT_THAT(Take(), ElementsAre("A:deactivate")) << "B was already inactive";
    // This changes only B's own flag. It is remembered, and takes effect when A is switched on
    // below.
    b.SetActive(true);
    EXPECT_THAT(Take(), IsEmpty()) << "B's parent is inactive, so B is not active in the hierarchy";
    EXPECT_FALSE(b.ActiveInHierarchy());
    a.SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("A:activate", "B:activate"));
}

TEST_F(EngineTest, AHookThatSwitchesOffANodeTheWalkHasNotReachedKeepsItOutOfTheWalk)
{
    // Recorded fills this in. It stays valid when the unique_ptr is moved into the engine, because
    // the node itself does not move.
    Recorder* screenHooks = nullptr;
    auto screen = Recorded("Screen", &screenHooks);
    Node& sidebar = screen->AddChild(Recorded("Sidebar"));
    screen->AddChild(Recorded("Other"));
    Node& s = engine.LoadScene(std::move(screen));
    // Loading has already run the first activation, so the scene goes off here to have the second
    // one run with the hook in place.
    s.SetActive(false);
    Take();

    // Runs while the walk is still at Screen. Sidebar gets no activate and no deactivate either,
    // as it had not been activated again yet.
    screenHooks->OnActivateDo = [&] { sidebar.SetActive(false); };
    s.SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("Screen:activate", "Other:activate"));
    EXPECT_FALSE(sidebar.ActiveSelf());
}

TEST_F(EngineTest, StartRunsAtTheFrameBoundaryAfterTheNodeIsFirstActive)
{
    Recorder* spawner = nullptr;
    Node& root = engine.LoadScene(Recorded("Spawner", &spawner));
    run.Step();
    Take();

    // A recipe and not a node: it builds a new child when Instantiate uses it. Frames are recorded
    // so that the first per-frame hook shows up in the journal.
    Template child = [&] {
        auto n = Recorded("Child");
        n->Get<Recorder>()->RecordFrames = true;
        return n;
    };
    spawner->OnFrameDo = [&] {
        engine.Instantiate(child, root);
        // Makes this a one-off, or there would be a new child every frame. The assignment destroys
        // the running lambda together with its captures, so nothing captured may be used after it.
        spawner->OnFrameDo = nullptr;
    };
    run.Step();
    EXPECT_THAT(Take(), ElementsAre("Child:create", "Child:activate")) << "no start or frame in the frame it was made";
    run.Step();
    EXPECT_THAT(Take(), ElementsAre("Child:start", "Child:frame"));
}

// Callbacks posted from other threads run at the frame boundary, before the starts: what one of
// them shows or makes starts in that same frame, before its first per-frame hook. What a
// per-frame hook shows starts in the next frame.
TEST_F(EngineTest, WhatAPostedCallbackShowsOrMakesStartsInThatFrame)
{
    auto root = Recorded("R");
    Recorder* shownHooks = nullptr;
    Node& shown = root->AddChild(Recorded("Shown", &shownHooks));
    shownHooks->RecordFrames = true;
    shown.SetActive(false);
    Recorder* laterHooks = nullptr;
    Node& later = root->AddChild(Recorded("Later", &laterHooks));
    laterHooks->RecordFrames = true;
    later.SetActive(false);
    Node& r = engine.LoadScene(std::move(root));
    Recorder* rootHooks = r.Get<Recorder>();
    run.Step();
    Take();

    // Post only queues the call; it runs in the Step below.
    engine.MainThread().Post([&] { shown.SetActive(true); });
    run.Step();
    EXPECT_THAT(Take(), ElementsAre("Shown:activate", "Shown:start", "Shown:frame"));

    Template child = [&] {
        auto n = Recorded("Made");
        n->Get<Recorder>()->RecordFrames = true;
        return n;
    };
    engine.MainThread().Post([&] { engine.Instantiate(child, r); });
    run.Step();
    // The new node becomes the last child of R, so its frame hook comes after Shown's. Later is
    // still hidden and writes nothing.
    EXPECT_THAT(Take(), ElementsAre("Made:create", "Made:activate", "Made:start", "Shown:frame", "Made:frame"));

    // R comes first in tree order, so Later is shown before the frame pass reaches its place, and
    // still gets neither a start nor a frame in this pass.
    rootHooks->OnFrameDo = [&] {
        later.SetActive(true);
        // Must stay the last statement: it destroys the lambda that is running.
        rootHooks->OnFrameDo = nullptr;
    };
    run.Step();
    EXPECT_THAT(Take(), ElementsAre("Later:activate", "Shown:frame", "Made:frame"))
        << "no start in the frame it was shown";
    run.Step();
    // The start comes ahead of all frame hooks, which then follow the order of the children:
    // Shown, Later, Made.
    EXPECT_THAT(Take(), ElementsAre("Later:start", "Shown:frame", "Later:frame", "Made:frame"));
}

TEST_F(EngineTest, StartWaitsUntilTheNodeIsActiveAtAFrameBoundary)
{
    auto root = Recorded("R");
    Node& hidden = root->AddChild(Recorded("Hidden"));
    hidden.SetActive(false);
    engine.LoadScene(std::move(root));
    // Three frames go by with the node off, and none of them uses up its start.
    run.StepFrames(3);
    Take();

    // Both hooks run at once between the frames, but the next frame finds the node off, so its
    // start is still owed.
    hidden.SetActive(true);
    hidden.SetActive(false);
    run.Step();
    EXPECT_THAT(Take(), ElementsAre("Hidden:activate", "Hidden:deactivate")) << "inactive at the boundary: no start";
    hidden.SetActive(true);
    run.Step();
    EXPECT_THAT(Take(), ElementsAre("Hidden:activate", "Hidden:start"));
}

// ---- which behaviours get per-frame and GUI hooks -----------------------------------------

// Overrides both hooks and, as other engines teach, calls the base class in each.
class CallsTheBase : public Behaviour {
public:
    // Counted here and not in a journal, since the test compares totals.
    int Frames = 0;
    int Events = 0;

protected:
    void OnFrame() override
    {
        // Calling the base must not cost the class its later frames, so the test counts well past
        // the first one.
        Behaviour::OnFrame();
        ++Frames;
    }
    void OnGuiEvent(const GuiEvent& e) override
    {
        Behaviour::OnGuiEvent(e);
        ++Events;
    }
};
// Declares nothing of its own: the overrides have to be found one class up.
class InheritsTheOverrides : public CallsTheBase {};
// Overrides one hook of the two, so a probe that mixed them up would be caught.
class OnlyFrames : public Behaviour {
protected:
    void OnFrame() override {}
};
class NoHooks : public Behaviour {};
class FinalWithNoHooks final : public Behaviour {};

TEST_F(EngineTest, AnOverrideThatCallsTheBaseGetsEveryFrameAndEveryKeyboardEvent)
{
    auto node = std::make_unique<Node>("N");
    // Both references stay good after the node is handed to the engine, which takes over the
    // pointer and leaves the node where it is.
    CallsTheBase& own = node->Add<CallsTheBase>();
    InheritsTheOverrides& inherited = node->Add<InheritsTheOverrides>();
    node->Add<FinalWithNoHooks>();  // a final class cannot be probed: it is attached all the same
    engine.LoadScene(std::move(node));
    // Three frames here and one after each key make 5; two keys, each down and up, make 4 events.
    run.StepFrames(3);
    run.TypeKey(Key::Letter('A'));  // down and up: two events
    run.Step();
    run.TypeKey(Key::Letter('B'));
    run.Step();
    // The cast gives both entries the same pointer type, without which the list would not compile.
    for (const CallsTheBase* b : {&own, static_cast<CallsTheBase*>(&inherited)}) {
        EXPECT_EQ(b->Frames, 5);
        EXPECT_EQ(b->Events, 4);
    }
}

TEST_F(EngineTest, WhichHooksAClassOverridesIsReadFromTheClass)
{
    struct Case {
        const char* Class;
        bool Frame, Gui;          // as read
        bool WantFrame, WantGui;  // as declared
    };
    // The flags are read from the type, with no instance made. The final class is left out because
    // it cannot be probed.
    const Case cases[] = {
        {"CallsTheBase", HookProbe<CallsTheBase>::Frame, HookProbe<CallsTheBase>::Gui, true, true},
        {"InheritsTheOverrides", HookProbe<InheritsTheOverrides>::Frame, HookProbe<InheritsTheOverrides>::Gui, true,
         true},
        {"OnlyFrames", HookProbe<OnlyFrames>::Frame, HookProbe<OnlyFrames>::Gui, true, false},
        {"NoHooks", HookProbe<NoHooks>::Frame, HookProbe<NoHooks>::Gui, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.Frame, c.WantFrame) << c.Class;
        EXPECT_EQ(c.Gui, c.WantGui) << c.Class;
    }
}

TEST_F(EngineTest, DestroyDuringTheFramePassDeactivatesAtOnceAndFreesAtTheEndOfTheFrame)
{
    Recorder* killer = nullptr;
    auto root = std::make_unique<Node>("Root");
    Node& k = root->AddChild(Recorded("Killer", &killer));
    Node& victim = root->AddChild(Recorded("Victim"));
    // Without this the journal could not show whether the victim's frame hook ran.
    victim.Get<Recorder>()->RecordFrames = true;
    Node& root_ = engine.LoadScene(std::move(root));
    run.Step();
    Take();

    // The killer comes before the victim in tree order, so the victim goes while its own turn in
    // this pass is still ahead.
    killer->OnFrameDo = [&] {
        victim.Destroy();
        EXPECT_EQ(root_.FindChild("Victim"), nullptr) << "detached at once";
        // The hook that is running belongs to this node, so the node has to stay in memory until
        // the frame ends even though it is detached at once.
        k.Destroy();  // a behaviour destroying its own node
        EXPECT_EQ(root_.ChildCount(), 0u);
    };
    run.Step();
    // Victim:destroy comes before Killer:deactivate, so the destroy hook also runs inside
    // Destroy(). What waits for the end of the frame is the freeing.
    EXPECT_THAT(Take(), ElementsAre("Victim:deactivate", "Victim:destroy", "Killer:deactivate", "Killer:destroy"))
        << "the victim's frame hook, later in tree order, did not run";
    run.Step();
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(EngineTest, ADestroyedSubtreeEndsItsRoutinesAndRepeatingCalls)
{
    struct Busy : Behaviour {
        // Points at a counter in the test, which can still be read once the behaviour is gone.
        int* ticks;
        explicit Busy(int* t) : ticks(t) {}
        // Never returns by itself, so only the end of its node can stop it. It adds 1 each time it
        // is resumed.
        Routine Loop()
        {
            for (;;) {
                ++*ticks;
                co_await NextFrame();
            }
        }
        void OnStart() override
        {
            StartRoutine(Loop());
            // Adds 100 a call, against the routine's 1, so the total tells which of the two was
            // still running.
            InvokeRepeating([this] { *ticks += 100; }, 0.0, 0.0);
        }
    };
    int ticks = 0;
    auto root = std::make_unique<Node>("Root");
    Node& parent = root->AddChild(std::make_unique<Node>("Parent"));
    parent.AddChild(std::make_unique<Node>("Busy")).Add<Busy>(&ticks);
    engine.LoadScene(std::move(root));
    run.StepFrames(3);
    // Makes sure something was running at all; otherwise a counter that stays at 0 would pass the
    // check at the end.
    ASSERT_GT(ticks, 0);

    // The parent is destroyed, not the busy node itself, so the ending has to reach down the
    // subtree.
    parent.Destroy();
    const int before = ticks;
    run.StepFrames(3);
    EXPECT_EQ(ticks, before);
}

TEST_F(EngineTest, AFailingHookIsLoggedAndTheFrameGoesOn)
{
    struct Throws : Behaviour {
        void OnFrame() override { throw std::runtime_error("boom"); }
    };
    auto root = std::make_unique<Node>("Root");
    // Bad is placed before Good, so an exception that left the frame pass would cost Good its
    // hook.
    root->AddChild(std::make_unique<Node>("Bad")).Add<Throws>();
    Node& good = root->AddChild(Recorded("Good"));
    good.Get<Recorder>()->RecordFrames = true;
    engine.LoadScene(std::move(root));
    run.Step();
    // Clears the start and first frame; the step below has to show Good still running after an
    // earlier failure.
    Take();

    run.Step();
    EXPECT_THAT(Take(), ElementsAre("Good:frame"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "boom"));
}

TEST_F(EngineTest, FindWithTagSeesOnlyActiveNodes)
{
    auto root = std::make_unique<Node>("Root");
    // Comes first in tree order with the same tag, so a search that ignored activity would return
    // it instead of the shown node.
    Node& hidden = root->AddChild(std::make_unique<Node>("Hidden"));
    hidden.Tag = "TagX";
    hidden.SetActive(false);
    Node& shown = root->AddChild(std::make_unique<Node>("Shown"));
    shown.Tag = "TagX";
    engine.LoadScene(std::move(root));

    EXPECT_EQ(engine.FindWithTag("TagX"), &shown);
    shown.SetActive(false);
    EXPECT_EQ(engine.FindWithTag("TagX"), nullptr);
    hidden.SetActive(true);
    // Switching the node on is enough for it to be found; no frame is run.
    EXPECT_EQ(engine.FindWithTag("TagX"), &hidden);
}

// A node that fills its parent follows the parent's size at the end of each frame while it
// shows, and a hidden one is sized again the moment it shows, before its own hooks run.
class SizeAtActivation : public Behaviour {
public:
    // Keeps the size as the hook saw it. Reading the node afterwards could not tell whether it was
    // sized before or after the hook.
    Vec2 Seen;

protected:
    void OnActivate() override { Seen = GetNode().Rect.Size; }
};

TEST_F(EngineTest, AFillingNodeFollowsItsParentWhileItShowsAndAsItShows)
{
    auto root = std::make_unique<Node>("Root");
    root->Rect.Size = {400, 300};
    Node& shown = root->AddChild(std::make_unique<Node>("Shown"));
    shown.Rect.FillParent = true;
    Node& hidden = root->AddChild(std::make_unique<Node>("Hidden"));
    hidden.Rect.FillParent = true;
    // The inset comes off every side: 400 - 2 * 10 = 380 and 300 - 2 * 10 = 280, and later 600 and
    // 500 give 580 and 480.
    hidden.Rect.FillInset = 10;
    SizeAtActivation& hook = hidden.Add<SizeAtActivation>();
    hidden.SetActive(false);
    Node& parent = engine.LoadScene(std::move(root));
    EXPECT_EQ(shown.Rect.Size, (Vec2{400, 300})) << "sized as it is attached";
    EXPECT_EQ(hidden.Rect.Size, (Vec2{380, 280}));

    // Written straight to the field; Shown takes it up in the frame that follows.
    parent.Rect.Size = {600, 500};
    run.Step();
    EXPECT_EQ(shown.Rect.Size, (Vec2{600, 500})) << "at the end of the frame";
    // No frame runs between this call and the checks, so the new size has to come from the
    // activation itself.
    hidden.SetActive(true);
    EXPECT_EQ(hook.Seen, (Vec2{580, 480})) << "sized before its activation hook";
    EXPECT_EQ(hidden.Rect.Size, (Vec2{580, 480}));
}

}  // namespace
}  // namespace enginetest
