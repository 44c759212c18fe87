// When the next frame has something to do: what a front end waits for before it runs another
// frame (Engine::SecondsUntilDue). Every case starts from a quiet engine and checks the
// answer after the frame that set something up and after a quiet one.
#include <atomic>
#include <limits>
#include <thread>

#include "engine/EngineFixture.h"

namespace enginetest {
namespace {

constexpr double Never = std::numeric_limits<double>::infinity();
constexpr double Frame = 0.1;  // every frame of these tests lasts this long

class Waits : public Behaviour {
public:
    Routine WaitFor(double seconds)
    {
        co_await WaitSeconds(seconds);
        ++Finished;
    }
    Routine EveryFrame()
    {
        for (;;) co_await NextFrame();
    }
    int Finished = 0;
};

class Spinner : public Behaviour {
public:
    bool Turning = true;

protected:
    void OnFrame() override {}
    bool MovesEveryFrame() const override { return Turning; }
};

class Watcher : public Behaviour {  // a per-frame hook that only reacts to what changed
protected:
    void OnFrame() override {}
};

AnimState State(const char* name, float length, bool loop, const char* next = "")
{
    AnimState s;
    s.Name = name;
    s.Keys = {{0.0f, 1.0f}, {length, 2.0f}};
    s.Loop = loop;
    s.Next = next;
    return s;
}

class NextDue : public EngineTest {
protected:
    // A quiet scene: one node with a Waits behaviour, started and settled.
    NextDue()
    {
        auto node = std::make_unique<Node>("Thing");
        waits = &node->Add<Waits>();
        thing = &engine.LoadScene(std::move(node));
        run.StepFrames(2, Frame);
    }
    double Due() const { return engine.SecondsUntilDue(); }
    Node* thing = nullptr;
    Waits* waits = nullptr;
};

TEST_F(NextDue, NothingWaitingMeansNothingIsDueUntilInput)
{
    EXPECT_EQ(Due(), Never);
    run.TypeKey('A');
    run.Step(Frame);
    EXPECT_EQ(Due(), 0.0) << "the frame after input runs: hooks react to what it changed";
    run.Step(Frame);
    EXPECT_EQ(Due(), Never);
}

TEST_F(NextDue, ARoutinesWaitAndARepeatingCallAreDueWhenTheyEnd)
{
    waits->StartRoutine(waits->WaitFor(2.0));
    waits->InvokeRepeating([] {}, 5.0, 5.0);
    run.Step(Frame);  // the routine's first pass ran outside a frame; this one is quiet
    EXPECT_NEAR(Due(), 2.0 - Frame, 1e-6);
    run.StepSeconds(1.0, Frame);
    EXPECT_NEAR(Due(), 1.0 - Frame, 1e-6);
    // A front end that sleeps exactly that long finds the routine due in the next frame.
    run.Step(Due());
    EXPECT_EQ(waits->Finished, 1);
    EXPECT_EQ(Due(), 0.0);  // it ran: one more frame for what it changed
    run.Step(Frame);
    EXPECT_NEAR(Due(), 5.0 - 2.0 - Frame, 1e-6);  // now only the repeating call
    run.Step(Due());
    run.Step(Frame);
    EXPECT_NEAR(Due(), 5.0 - Frame, 1e-6) << "the call keeps its cadence";
    // Repeating calls wake the loop even while their node is inactive.
    thing->SetActive(false);
    run.Step(Frame);
    run.Step(Frame);
    EXPECT_NEAR(Due(), 5.0 - 3 * Frame, 1e-6);
}

TEST_F(NextDue, WorkForTheNextFrameIsDueAtOnce)
{
    const struct {
        const char* what;
        std::function<void(Node&, Waits&)> setUp;
    } cases[] = {
        {"a routine waiting a frame", [](Node&, Waits& w) { w.StartRoutine(w.EveryFrame()); }},
        {"a repeating call every frame", [](Node&, Waits& w) { w.InvokeRepeating([] {}, 0.0, 0.0); }},
        {"a looping animator",
         [](Node& n, Waits&) {
             Animator& a = n.Add<Animator>();
             a.States = {State("Pulse", 1.0f, true)};
             a.Play("Pulse");
         }},
        {"a dissolve playing", [](Node& n, Waits&) { n.Add<Dissolve>().Play(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Node& made = thing->AddChild(std::make_unique<Node>("Case"));
        Waits& caseWaits = made.Add<Waits>();
        run.StepFrames(2, Frame);
        ASSERT_EQ(Due(), Never) << "settled before the case";
        c.setUp(made, caseWaits);
        for (int i = 0; i < 5; ++i) {
            run.Step(Frame);
            EXPECT_EQ(Due(), 0.0) << "frame " << i;
        }
        made.Destroy();
        run.StepFrames(2, Frame);
        EXPECT_EQ(Due(), Never) << "gone with its node";
    }
}

TEST_F(NextDue, AnAnimatorIsDueWhileItMovesAndNotOnceItHoldsItsLastKey)
{
    Animator& a = thing->Add<Animator>();
    a.States = {State("Grow", 0.35f, false, "Settle"), State("Settle", 0.25f, false)};
    a.Play("Grow");
    int moving = 0;
    for (; moving < 20 && Due() == 0.0; ++moving) run.Step(Frame);
    EXPECT_EQ(moving, 7) << "0.35 s and its next state's 0.25 s at 0.1 s a frame, and the frame after";
    EXPECT_EQ(a.CurrentState(), "Settle");
    EXPECT_FALSE(a.IsMoving());
    EXPECT_EQ(Due(), Never);
}

// A behaviour that moves something every frame is a decoration: its frames come a decoration's
// period apart, unless something else is due sooner.
TEST_F(NextDue, ADecorationIsDueADecorationPeriodApart)
{
    thing->Add<Spinner>();
    Waits& waits = thing->Add<Waits>();
    run.Step(Frame);  // their start hooks
    for (int i = 0; i < 3; ++i) {
        run.Step(Frame);
        EXPECT_EQ(Due(), Engine::DecorationPeriod) << "frame " << i;
    }
    waits.StartRoutine(waits.WaitFor(0.01));
    EXPECT_NEAR(Due(), 0.01, 1e-9) << "a wait that ends sooner";
    run.Step(0.01);
    EXPECT_EQ(Due(), 0.0) << "it ran: one more frame for what it changed";
    run.Step(Frame);
    EXPECT_EQ(Due(), Engine::DecorationPeriod);
    Animator& a = thing->Add<Animator>();
    a.States = {State("Pulse", 1.0f, true)};
    a.Play("Pulse");
    run.Step(Frame);
    EXPECT_EQ(Due(), 0.0) << "an animator moving as well keeps every frame";
}

TEST_F(NextDue, APerFrameHookThatOnlyReactsDoesNotKeepTheFramesComing)
{
    thing->Add<Watcher>();
    Spinner& spinner = thing->Add<Spinner>();
    run.StepFrames(2, Frame);
    EXPECT_EQ(Due(), Engine::DecorationPeriod);
    spinner.Turning = false;  // the spinner stops; the watcher alone lets the loop sleep
    run.Step(Frame);
    EXPECT_EQ(Due(), Never);
    spinner.Turning = true;
    thing->SetActive(false);  // an inactive spinner moves nothing
    run.StepFrames(2, Frame);
    EXPECT_EQ(Due(), Never);
}

TEST_F(NextDue, ACallbackPostedFromAnotherThreadIsDueAtOnceAndWakesTheLoop)
{
    static std::atomic<int> wakes{0};
    wakes = 0;
    engine.MainThread().SetWaker([] { ++wakes; });
    bool ran = false;
    std::thread poster([&] { engine.MainThread().Post([&ran] { ran = true; }); });
    poster.join();
    EXPECT_EQ(wakes.load(), 1);
    EXPECT_EQ(Due(), 0.0);
    run.Step(Frame);
    EXPECT_TRUE(ran);
    EXPECT_EQ(Due(), 0.0);  // the frame after it, for what it changed
    run.Step(Frame);
    EXPECT_EQ(Due(), Never);
    engine.MainThread().SetWaker(nullptr);
}

TEST_F(NextDue, ANodeShownInAFrameStartsInTheNextAndIsDueTillThen)
{
    auto later = std::make_unique<Node>("Later");
    later->Add<Waits>();
    later->SetActive(false);
    Node& node = thing->AddChild(std::move(later));
    run.StepFrames(2, Frame);
    EXPECT_EQ(Due(), Never) << "an inactive node's start waits for it to be shown";
    node.SetActive(true);
    EXPECT_EQ(Due(), 0.0);
}

// The platform's own timers count too: the nearest of its and the engine's.
class DuePlatform : public HeadlessPlatform {
public:
    using HeadlessPlatform::HeadlessPlatform;
    double SecondsUntilDue() const override { return Due; }
    double Due = Never;
};

TEST(NextDueOfThePlatform, ThePlatformsNextDueTimeIsIncluded)
{
    DuePlatform platform(std::filesystem::temp_directory_path());
    Engine engine(platform);
    HeadlessRunner run(platform, engine);
    auto node = std::make_unique<Node>("Thing");
    Waits& waits = node->Add<Waits>();
    engine.LoadScene(std::move(node));
    run.StepFrames(2, Frame);
    waits.StartRoutine(waits.WaitFor(3.0));
    run.Step(Frame);
    const struct {
        double platform;
        double expected;
    } cases[] = {{Never, 3.0 - Frame}, {1.5, 1.5}, {10.0, 3.0 - Frame}, {0.0, 0.0}, {-2.0, 0.0}};
    for (const auto& c : cases) {
        platform.Due = c.platform;
        EXPECT_NEAR(engine.SecondsUntilDue(), c.expected, 1e-6) << "platform due " << c.platform;
    }
}

}  // namespace
}  // namespace enginetest
