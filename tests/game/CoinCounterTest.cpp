// The coin counter: a change of the balance is noticed in the next frame and counted to, up or
// down, linearly over the counter's duration with one sound and one coin animation; a change made
// while the counter is hidden shows at once and silently; a duration of 0 shows the new balance
// in the frame of the change; of overlapping counts the latest balance is the one left shown.
#include <memory>
#include <vector>

#include "game/ScreenFixture.h"
#include "rewards/ShowTotalCoins.h"
#include "scene/Widgets.h"
#include "screens/SoundManager.h"
#include "state/Globals.h"

namespace velkaro::testing {
namespace {

using engine::Node;

constexpr double Frame = 0.05;

class CoinCounterTest : public ScreenFixture {
protected:
    // The scene's own counter pill, and a sound manager to play its clip.
    void Build(int balance, float duration)
    {
        Settings().SetInt("coins", balance);
        auto root = std::make_unique<Node>("Root");
        root->Rect.Size = {1080, 1920};
        root->Add<SoundManager>();
        pill = &scene::CoinCounter(*root, "Coins", scene::anchor::TopRight, -48, -40);
        counter = pill->Get<ShowTotalCoins>();
        counter->AnimationDuration = duration;
        Load(std::move(root));
        run.Step(Frame);  // start: the counter takes the balance
    }
    std::string Label() { return pill->Find("Count")->Get<engine::TextLabel>()->Text; }
    int Sounds() { return static_cast<int>(Audio().PlaysOf(counter->SndCoinsChanging->Name).size()); }
    int CoinAnimations() { return pill->Find("CoinImage")->Get<engine::Animator>()->PlayCount(); }
    // The label after each of `frames` frames.
    std::vector<int> Run(int frames)
    {
        std::vector<int> shown;
        for (int i = 0; i < frames; ++i) {
            run.Step(Frame);
            shown.push_back(std::stoi(Label()));
        }
        return shown;
    }

    Node* pill = nullptr;
    ShowTotalCoins* counter = nullptr;
};

// The values shown in turn (repeats folded) and how many frames each was held.
struct Runs {
    std::vector<int> Values;
    std::vector<int> Frames;
};
Runs Fold(const std::vector<int>& shown)
{
    Runs r;
    for (int v : shown) {
        if (!r.Values.empty() && r.Values.back() == v) {
            ++r.Frames.back();
        } else {
            r.Values.push_back(v);
            r.Frames.push_back(1);
        }
    }
    return r;
}

struct Count {
    const char* Name;
    int From, To;
    float Duration;
    std::vector<int> Values;  // shown in turn, each once
    friend void PrintTo(const Count& c, std::ostream* os) { *os << c.Name; }
};

class CoinCount : public CoinCounterTest, public ::testing::WithParamInterface<Count> {};

TEST_P(CoinCount, StepsToTheNewBalanceOverItsDurationWithOneSound)
{
    const Count& c = GetParam();
    Build(c.From, c.Duration);
    ASSERT_EQ(Label(), std::to_string(c.From));
    const int animations = CoinAnimations();
    Globals::SetTotalCoins(c.To);
    const int frames = static_cast<int>(c.Duration / Frame) + 4;
    const Runs runs = Fold(Run(frames));
    EXPECT_EQ(runs.Values, c.Values);
    EXPECT_EQ(Label(), std::to_string(c.To));
    EXPECT_EQ(Sounds(), 1);
    EXPECT_EQ(CoinAnimations(), animations + 1);
    // Linear in time: each value in between is held for the same share of the duration.
    if (c.Values.size() > 2) {
        const double share = c.Duration / Frame / std::abs(c.To - c.From);
        for (size_t i = 1; i + 1 < runs.Frames.size(); ++i)
            EXPECT_NEAR(runs.Frames[i], share, 1.0) << "value " << runs.Values[i];
    }
}

std::vector<int> Between(int from, int to)
{
    std::vector<int> v;
    for (int x = from;; x += from < to ? 1 : -1) {
        v.push_back(x);
        if (x == to) break;
    }
    return v;
}

INSTANTIATE_TEST_SUITE_P(Coins, CoinCount,
                         ::testing::Values(Count{"FiveUp", 30, 35, 1.5f, {30, 31, 32, 33, 34, 35}},
                                           Count{"TwentyDown", 35, 15, 1.5f, Between(35, 15)},
                                           Count{"ShortCount", 10, 12, 0.3f, {10, 11, 12}},
                                           Count{"DurationZero", 30, 50, 0.0f, {50}}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(CoinCounterTest, AChangeWhileHiddenShowsAtOnceWithoutSound)
{
    Build(30, 1.5f);
    pill->SetActive(false);
    Globals::SetTotalCoins(45);
    run.StepFrames(3, Frame);
    pill->SetActive(true);
    run.Step(Frame);
    EXPECT_EQ(Label(), "45");
    run.StepFrames(40, Frame);
    EXPECT_EQ(Sounds(), 0);
}

TEST_F(CoinCounterTest, OverlappingChangesFollowTheLatestAndEndOnIt)
{
    Build(30, 1.5f);
    Globals::SetTotalCoins(40);
    const std::vector<int> first = Run(10);  // half a second towards 40
    ASSERT_GT(first.back(), 30);
    ASSERT_LT(first.back(), 40);
    Globals::SetTotalCoins(20);
    const std::vector<int> second = Run(40);
    for (size_t i = 1; i < second.size(); ++i) EXPECT_LE(second[i], second[i - 1]) << "frame " << i;
    EXPECT_EQ(second.back(), 20);
    EXPECT_EQ(Sounds(), 2) << "every change noticed plays the sound";
}

TEST_F(CoinCounterTest, ABalanceThatComesBackWithinOneFrameIsNotNoticed)
{
    Build(30, 1.5f);
    Globals::SetTotalCoins(25);
    Globals::SetTotalCoins(30);
    run.StepFrames(5, Frame);
    EXPECT_EQ(Label(), "30");
    EXPECT_EQ(Sounds(), 0);
}

}  // namespace
}  // namespace velkaro::testing
