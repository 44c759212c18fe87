// Timed routines and repeating calls: first pass at once, waits on frame time, awaiting another
// routine, ending for good on deactivation, and the repeating call's cadence.
#include "engine/EngineFixture.h"

namespace enginetest {
namespace {

// A behaviour whose routines write what they reach into a log of (label, frame) pairs.
class Script : public Behaviour {
public:
    // The second value is the engine's frame count at the moment of the mark, so tests can check
    // the exact frame a routine resumed in.
    std::vector<std::pair<std::string, uint64_t>> Reached;

    void Mark(std::string label) { Reached.emplace_back(std::move(label), GetNode().GetEngine()->FrameCount()); }
    // `label` is taken by value because the routine outlives the call that created it; a reference
    // to the caller's temporary would dangle after the first wait.
    Routine WaitThenMark(double seconds, std::string label)
    {
        Mark("begin");
        co_await WaitSeconds(seconds);
        Mark(label);
    }
    Routine Child()
    {
        Mark("child begin");
        co_await WaitSeconds(0.5);
        Mark("child end");
    }
    Routine Parent()
    {
        Mark("parent begin");
        co_await Child();
        Mark("parent after child");
        co_await NextFrame();
        Mark("parent next frame");
    }
    // Has no exit of its own, so it runs until the engine ends it.
    Routine Forever()
    {
        for (;;) {
            Mark("tick");
            co_await WaitSeconds(1.0);
        }
    }
    Routine SwitchesOwnNodeOff()
    {
        Mark("before");
        GetNode().SetActive(false);
        Mark("after switching off");  // runs on to the next wait, as the engine's contract says
        co_await NextFrame();
        Mark("never");
    }
};

class RoutineTest : public EngineTest {
protected:
    // `script` is taken before the node is handed over. Moving the `unique_ptr` leaves the node
    // where it is, so the pointer stays good. No frame has run yet when a test body begins.
    RoutineTest()
    {
        auto node = std::make_unique<Node>("Scripted");
        script = &node->Add<Script>();
        theNode = &engine.LoadScene(std::move(node));
    }
    std::vector<std::string> Labels() const
    {
        std::vector<std::string> out;
        for (auto& [label, frame] : script->Reached) out.push_back(label);
        return out;
    }
    Script* script = nullptr;
    Node* theNode = nullptr;
};

TEST_F(RoutineTest, TheFirstPassRunsInsideStartRoutine)
{
    script->StartRoutine(script->WaitThenMark(1.0, "done"));
    EXPECT_THAT(Labels(), ::testing::ElementsAre("begin"));
}

struct WaitCase {
    const char* Name;
    double Wait;
    std::vector<double> Frames;  // frame times after the start
    int ResumesOnFrame;          // 1-based index into Frames; 0 = not within them
    // GoogleTest finds this by its name and prints the case's label instead of its raw bytes.
    friend void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.Name; }
};

class WaitUnderFrameTimes : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitUnderFrameTimes, ResumesOnTheFirstFrameThatReachesTheWait)
{
    const WaitCase& c = GetParam();
    run.Step();  // a frame before the start, so the start frame is a real one
    script->StartRoutine(script->WaitThenMark(c.Wait, "resumed"));
    // Starting a routine does not advance the frame count, so frame n of the list is `startFrame +
    // n`: "even" reaches 1.0 s on its fourth 0.25 s frame and must resume at `startFrame + 4`.
    const uint64_t startFrame = engine.FrameCount();
    for (double dt : c.Frames) run.Step(dt);
    if (c.ResumesOnFrame == 0) {
        EXPECT_THAT(Labels(), ::testing::ElementsAre("begin"));
        return;
    }
    ASSERT_EQ(script->Reached.size(), 2u);
    EXPECT_EQ(script->Reached[1].second, startFrame + c.ResumesOnFrame);
}

// "uneven" stands at 0.95 s after four frames and passes 1.0 only on the fifth, at 1.05.
// "sixtieths" expects frame 60 although sixty rounded additions of 1/60 need not give exactly 1.0,
// so the wait has to tolerate rounding. "not yet" ends at 1.5 s of its 2.0.
INSTANTIATE_TEST_SUITE_P(Engine, WaitUnderFrameTimes,
                         ::testing::Values(WaitCase{"even", 1.0, {0.25, 0.25, 0.25, 0.25, 0.25}, 4},
                                           WaitCase{"uneven", 1.0, {0.3, 0.3, 0.3, 0.05, 0.1, 0.5}, 5},
                                           WaitCase{"sixtieths", 1.0, std::vector<double>(61, 1.0 / 60.0), 60},
                                           WaitCase{"one long frame", 1.0, {5.0}, 1},
                                           WaitCase{"zero still waits a frame", 0.0, {0.0, 0.0}, 1},
                                           WaitCase{"not yet", 2.0, {0.5, 0.5, 0.5}, 0}),
                         [](const auto& info) {
                             std::string n = info.param.Name;
                             // GoogleTest does not accept spaces in parameter names, so "one long
                             // frame" becomes "one_long_frame". The cast matters because `isalnum`
                             // is undefined for negative char values.
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST_F(RoutineTest, AwaitingARoutineRunsItAtOnceAndResumesWhenItEnds)
{
    run.Step();
    script->StartRoutine(script->Parent());
    EXPECT_THAT(Labels(), ::testing::ElementsAre("parent begin", "child begin"));
    const uint64_t start = engine.FrameCount();
    // Two frames of 0.25 s just fill the child's 0.5 s wait.
    run.StepFrames(2, 0.25);
    EXPECT_THAT(Labels(), ::testing::ElementsAre("parent begin", "child begin", "child end", "parent after child"));
    EXPECT_EQ(script->Reached[2].second, start + 2);
    EXPECT_EQ(script->Reached[3].second, start + 2) << "the parent goes on in the frame the child ends";
    run.Step(0.25);
    EXPECT_EQ(script->Reached.back().first, "parent next frame");
    EXPECT_EQ(script->Reached.back().second, start + 3);
}

TEST_F(RoutineTest, NextFrameStartedDuringTheFramePassResumesInTheNextFrameOnly)
{
    // The routine's body belongs to this behaviour, but it is started on `target`. It begins
    // inside the frame hook, while the frame is still being processed, which is the case under
    // test.
    struct Starter : Behaviour {
        Script* target;
        bool done = false;
        explicit Starter(Script* s) : target(s) {}
        Routine MarkTwice()
        {
            target->Mark("first");
            co_await NextFrame();
            target->Mark("second");
        }
        void OnFrame() override
        {
            if (done) return;
            // The hook runs every frame; without this flag each frame would start another routine
            // and add more marks.
            done = true;
            target->StartRoutine(MarkTwice());
        }
    };
    theNode->AddChild(std::make_unique<Node>("Starter")).Add<Starter>(script);
    run.Step();  // the starter starts, and its frame hook starts the routine
    const uint64_t frame = engine.FrameCount();
    // A second mark here would mean that the wait had been resumed in the very frame that began
    // it.
    ASSERT_EQ(script->Reached.size(), 1u);
    EXPECT_EQ(script->Reached[0].second, frame);
    run.Step();
    ASSERT_EQ(script->Reached.size(), 2u);
    EXPECT_EQ(script->Reached[1].second, frame + 1);
}

TEST_F(RoutineTest, DeactivationEndsRoutinesForGood)
{
    script->StartRoutine(script->Forever());
    // Ticks fall at 0, 1 and 2 seconds: the first inside `StartRoutine`, the others after each
    // one-second wait.
    run.StepSeconds(2.0, 0.5);
    const size_t ticks = script->Reached.size();
    ASSERT_GE(ticks, 3u);

    // Off and on again with no frame between, so the routine must be ended by the deactivation
    // itself and not by a later frame that finds the node inactive.
    theNode->SetActive(false);
    theNode->SetActive(true);
    run.StepSeconds(5.0, 0.5);
    EXPECT_EQ(script->Reached.size(), ticks) << "reactivation does not bring the routine back";
    EXPECT_EQ(engine.Routines().CountOf(*script), 0u);
}

TEST_F(RoutineTest, ARoutineThatSwitchesItsOwnNodeOffEndsAtItsNextWait)
{
    script->StartRoutine(script->SwitchesOwnNodeOff());
    EXPECT_THAT(Labels(), ::testing::ElementsAre("before", "after switching off"));
    // Switched back on before any frame runs. The routine must stay ended all the same, or the
    // next frame would add "never".
    theNode->SetActive(true);
    run.StepFrames(3);
    EXPECT_THAT(Labels(), ::testing::ElementsAre("before", "after switching off"));
}

TEST_F(RoutineTest, AnInactiveBehaviourCannotStartARoutine)
{
    theNode->SetActive(false);
    EXPECT_FALSE(script->StartRoutine(script->Forever()));
    // Not even the first pass ran: calling `Forever()` only creates the routine, and its body
    // waits for a start that was refused.
    EXPECT_TRUE(script->Reached.empty());
    EXPECT_TRUE(log->Contains(LogLevel::Error, "not active"));
}

TEST_F(RoutineTest, AFailingRoutineIsLoggedAndEnded)
{
    struct Fails : Behaviour {
        Routine Go()
        {
            // Puts the throw inside a frame rather than inside `StartRoutine`. The exception must
            // not escape `StepFrames`; it ends up in the log instead.
            co_await NextFrame();
            throw std::runtime_error("routine broke");
        }
    };
    Fails& f = theNode->Add<Fails>();
    RoutineHandle h = f.StartRoutine(f.Go());
    run.StepFrames(2);
    EXPECT_FALSE(f.IsRoutineRunning(h));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "routine broke"));
}

TEST_F(RoutineTest, ARepeatingCallKeepsItsCadenceAndLivesOnWhileInactive)
{
    std::vector<double> calls;
    run.Step(1.0);  // game time 1
    // Registered at game time 1, so calls fall at 36, 71 and 106. The first comes in the 50 active
    // steps, which end at 51; the other two come while the node is inactive, before the clock
    // stops at 111.
    script->InvokeRepeating([&] { calls.push_back(engine.GameTime()); }, 35.0, 35.0);
    for (int i = 0; i < 50; ++i) run.Step(1.0);
    theNode->SetActive(false);
    for (int i = 0; i < 60; ++i) run.Step(1.0);
    EXPECT_THAT(calls, ::testing::ElementsAre(36.0, 71.0, 106.0));
}

TEST_F(RoutineTest, ARepeatingCallFiresOnceAFrameAndSkipsPeriodsALongFrameSpans)
{
    std::vector<double> calls;
    // Due at 1, 2, 3 and so on. The step to 4.2 passes four due times but makes one call, and the
    // next stays due at 5.0 rather than 5.2, so 4.7 is too early and 5.1 fires.
    script->InvokeRepeating([&] { calls.push_back(engine.GameTime()); }, 1.0, 1.0);
    run.Step(0.5);
    run.Step(3.7);  // 4.2: one call; the missed ones are not replayed
    run.Step(0.5);  // 4.7
    run.Step(0.4);  // 5.1
    EXPECT_THAT(calls, ::testing::ElementsAre(::testing::DoubleNear(4.2, 1e-9), ::testing::DoubleNear(5.1, 1e-9)));
}

TEST_F(RoutineTest, RoutinesAndRepeatingCallsRunInTheOrderTheyStarted)
{
    std::vector<std::string> order;
    struct Two : Behaviour {
        std::vector<std::string>* order;
        explicit Two(std::vector<std::string>* o) : order(o) {}
        Routine Named(std::string n)
        {
            co_await NextFrame();
            order->push_back(n);
        }
    };
    Two& t = theNode->Add<Two>(&order);
    t.StartRoutine(t.Named("a"));
    // A zero delay still waits for the next frame, and the long period keeps it to one call. Its
    // place between "a" and "b" shows that routines and repeating calls share one start order
    // instead of running as two separate groups.
    t.InvokeRepeating([&] { order.push_back("r"); }, 0.0, 100.0);
    t.StartRoutine(t.Named("b"));
    run.Step();
    EXPECT_THAT(order, ::testing::ElementsAre("a", "r", "b"));
}

}  // namespace
}  // namespace enginetest
