// The spinners: turn rates, directions as the player sees them (also under a mirrored parent,
// where the screen's axis and the node's own axis differ), and no turning while hidden.
#include <cmath>
#include <memory>

#include "game/ScreenFixture.h"
#include "screens/AutoRotate.h"
#include "screens/LoadingCircle.h"

namespace velkaro::testing {
namespace {

using engine::Node;

// The on-screen direction of the node's own x axis, in degrees counter-clockwise.
double ScreenAngle(const Node& node)
{
    const engine::Affine m = node.LocalToCanvas();
    return std::atan2(m.B, m.A) * 180.0 / 3.14159265358979;
}

// The change from `before` to `after`, in (-180, 180].
double Turned(double before, double after)
{
    double d = std::fmod(after - before, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d <= -180.0) d += 360.0;
    return d;
}

class SpinnerTest : public ScreenFixture {
protected:
    // A spinner under a holder; `mirrored` flips the holder left to right.
    template <class Spinner>
    Spinner& Build(bool mirrored = false)
    {
        auto holder = std::make_unique<Node>("Holder");
        if (mirrored) holder->Rect.Scale = {-1.0f, 1.0f};
        spinner = &holder->AddChild(std::make_unique<Node>("Spinner"));
        Spinner& s = spinner->Add<Spinner>();
        Load(std::move(holder));
        return s;
    }
    // Runs `seconds` in frames of 0.05 s and returns the on-screen turn of the last frame.
    double RunAndTurnOfLastFrame(double seconds)
    {
        run.StepSeconds(seconds - 0.05, 0.05);
        const double before = ScreenAngle(*spinner);
        run.Step(0.05);
        return Turned(before, ScreenAngle(*spinner));
    }
    Node* spinner = nullptr;
};

TEST_F(SpinnerTest, AutoRotateTurnsAtItsSpeedCounterClockwiseAndANegativeSpeedClockwise)
{
    struct Case {
        float speed;
        double seconds;
        double angle;  // the rect's rotation afterwards, within one turn
    };
    const Case cases[] = {{10.0f, 9.0, 90.0}, {10.0f, 36.0, 0.0}, {-10.0f, 9.0, -90.0}, {45.0f, 2.0, 90.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "speed " << c.speed << ", " << c.seconds << " s");
        AutoRotate& r = Build<AutoRotate>();
        r.speed = c.speed;
        const double lastFrame = RunAndTurnOfLastFrame(c.seconds);
        EXPECT_NEAR(Turned(c.angle, spinner->Rect.Rotation), 0.0, 0.01);
        EXPECT_NEAR(lastFrame, c.speed * 0.05, 1e-3) << "positive is counter-clockwise on screen";
        engine.SceneRoot().Child(0).Destroy();
        run.Step(0.0);
    }
}

TEST_F(SpinnerTest, AutoRotateDefaultsToAFullTurnIn36Seconds)
{
    Build<AutoRotate>();
    run.StepSeconds(18.0, 0.05);
    EXPECT_NEAR(std::abs(Turned(0.0, spinner->Rect.Rotation)), 180.0, 0.01);
    run.StepSeconds(18.0, 0.05);
    EXPECT_NEAR(Turned(0.0, spinner->Rect.Rotation), 0.0, 0.01);
}

TEST_F(SpinnerTest, LoadingCircleTurnsAFullTurnIn1Point8SecondsCounterClockwise)
{
    Build<LoadingCircle>();
    const double lastFrame = RunAndTurnOfLastFrame(0.45);
    EXPECT_NEAR(spinner->Rect.Rotation, 90.0, 0.01);
    EXPECT_NEAR(lastFrame, 10.0, 1e-3);
    run.StepSeconds(1.35, 0.05);
    EXPECT_NEAR(Turned(0.0, spinner->Rect.Rotation), 0.0, 0.01);
}

// AutoRotate turns about the screen's axis, LoadingCircle about the node's own: under a
// mirrored parent only the first still turns counter-clockwise as seen.
TEST_F(SpinnerTest, UnderAMirroredParentAutoRotateKeepsItsScreenDirection)
{
    Build<AutoRotate>(true);
    EXPECT_NEAR(RunAndTurnOfLastFrame(1.0), 0.5, 1e-3);
    engine.SceneRoot().Child(0).Destroy();
    run.Step(0.0);

    Build<LoadingCircle>(true);
    EXPECT_NEAR(RunAndTurnOfLastFrame(0.5), -10.0, 1e-3);
}

TEST_F(SpinnerTest, AHiddenSpinnerDoesNotTurn)
{
    Build<LoadingCircle>();
    run.Step(0.05);
    const float before = spinner->Rect.Rotation;
    spinner->SetActive(false);
    run.StepSeconds(1.0, 0.05);
    EXPECT_EQ(spinner->Rect.Rotation, before);
    spinner->SetActive(true);
    run.Step(0.05);
    EXPECT_NEAR(spinner->Rect.Rotation, before + 10.0f, 1e-3);
}

}  // namespace
}  // namespace velkaro::testing
