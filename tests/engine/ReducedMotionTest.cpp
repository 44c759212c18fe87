// Reduced motion: with the system asking for less motion, animator states and dissolves end at
// once (what they show at the end is shown, with no frames in between), loops stand at their
// start, and a still tree asks for no frame at all. Without it, the same states take their time.
#include <cmath>

#include "engine/EngineFixture.h"

namespace enginetest {
namespace {

AnimState PopIn()
{
    return {"PopIn", {{0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f}, {0.3f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f}}, false, ""};
}
AnimState Pulse()
{
    return {"Pulse", {{0.0f, 1.0f}, {0.5f, 1.5f}, {1.0f, 1.2f}}, false, "Rest"};
}
AnimState Rest()
{
    return {"Rest", {{0.0f, 1.0f, 0.0f, 12.0f}}, false, ""};
}
AnimState Glow()
{
    return {"Glow", {{0.0f, 1.0f}, {1.0f, 1.3f}, {2.0f, 1.0f}}, true, ""};
}

class ReducedMotionTest : public EngineTest {
protected:
    Animator& Animated(std::vector<AnimState> states, std::string entry)
    {
        Node& n = engine.LoadScene(std::make_unique<Node>("Animated"));
        Animator& a = n.Add<Animator>();
        a.States = std::move(states);
        a.EntryState = std::move(entry);
        n.SetActive(false);
        n.SetActive(true);
        return a;
    }
    void Reduce(bool reduced) { engine.SetPreferences({.ReducedMotion = reduced}); }
};

TEST_F(ReducedMotionTest, AStateAndItsChainEndInTheFrameItIsPlayed)
{
    const struct {
        const char* Played;
        std::vector<AnimState> States;
        const char* RestsIn;
        AnimPose Rest;
    } cases[] = {
        {"PopIn", {PopIn()}, "PopIn", {1.0f, {0, 0}, 0, 1.0f}},
        {"Pulse", {Pulse(), Rest()}, "Rest", {1.0f, {0, 12.0f}, 0, 1.0f}},
        {"Glow", {Glow()}, "Glow", {1.0f, {0, 0}, 0, 1.0f}},  // a loop stands at its start
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Played);
        Reduce(true);
        Animator& a = Animated(c.States, "");
        a.Play(c.Played);
        run.Step();
        EXPECT_EQ(a.CurrentState(), c.RestsIn);
        EXPECT_EQ(a.Pose(), c.Rest);
        EXPECT_FALSE(a.IsMoving());
        run.Step();
        EXPECT_EQ(std::isinf(engine.SecondsUntilDue()), true) << "a settled animator asks for no frame";
        a.GetNode().Destroy();
        run.Step();
    }
}

TEST_F(ReducedMotionTest, WithoutItTheSameStatesTakeTheirTimeAndALoopKeepsTheFramesComing)
{
    Animator& pulse = Animated({Pulse(), Rest()}, "Pulse");
    run.Step(0.25);
    EXPECT_EQ(pulse.CurrentState(), "Pulse");
    EXPECT_GT(pulse.Pose().Scale, 1.0f);
    Animator& glow = Animated({Glow()}, "Glow");
    run.StepSeconds(3.0);
    EXPECT_EQ(engine.SecondsUntilDue(), 0.0);
    EXPECT_TRUE(glow.IsMoving());

    Reduce(true);  // the system asks for less motion while it runs: the next frame honours it
    run.Step();
    EXPECT_FALSE(glow.IsMoving());
    run.Step();
    EXPECT_TRUE(std::isinf(engine.SecondsUntilDue()));
}

TEST_F(ReducedMotionTest, ADissolveIsGoneInTheFrameItStarts)
{
    Reduce(true);
    Node& n = engine.LoadScene(std::make_unique<Node>("Picture"));
    Dissolve& d = n.Add<Dissolve>();
    d.Duration = 0.8f;
    d.Play();
    run.Step();
    EXPECT_FLOAT_EQ(d.Factor, 1.0f);
    EXPECT_FALSE(d.IsPlaying());
}

}  // namespace
}  // namespace enginetest
