// A still screen's wake: the menu of a player whose gift period has just begun, where nothing
// moves and the gift checks wake the loop every 2 and 5 seconds. One iteration is one wake as the
// desktop loop runs it: the frame as long as the wait (its check runs), the frame after it, and
// for each frame the draw's decision on the headless platform (no pixels: a stand-in backend).
//   /check  the renderer's way: SceneWalk::Unchanged, and a walk only when something changed
//   /walk   a walk and a diff every frame (how a wake was drawn before the check)
// What SDL and X11 add (the event wait, reading the window's events) is measured on the binary.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BenchGame.h"
#include "platform/render/DisplayList.h"
#include "platform/render/SceneWalk.h"

namespace velkaro::bench {
namespace {

// Textures without pixels: the walk's cost without a drawing library's.
class StandInBackend : public engine::RasterBackend {
public:
    engine::RasterRef FromPixels(const std::vector<uint32_t>&, int w, int h) override { return Make(w, h); }
    std::optional<engine::PixelSize> NaturalSize(const engine::Picture&) override
    {
        return engine::PixelSize{256, 256};
    }
    engine::RasterRef FromPicture(const engine::Picture&, int w, int h) override { return Make(w, h); }
    std::vector<uint32_t> PicturePixels(const engine::Picture&, int w, int h) override
    {
        return std::vector<uint32_t>(size_t(w) * size_t(h), 0xff808080u);
    }
    bool HasFonts() const override { return true; }
    engine::TextExtent MeasureText(std::string_view text, const engine::TextStyle& style) override
    {
        return {std::max(1, static_cast<int>(text.size()) * style.Px / 2), style.Px};
    }
    engine::RasterRef FromText(std::string_view text, const engine::TextStyle& style) override
    {
        const engine::TextExtent e = MeasureText(text, style);
        return Make(e.W, e.H);
    }

private:
    static engine::RasterRef Make(int w, int h)
    {
        return std::make_shared<engine::RasterTexture>(std::max(w, 1), std::max(h, 1));
    }
};

void StillMenuWake(benchmark::State& state, bool check)
{
    BenchGame game(BenchGame::Store::Memory);
    engine::HeadlessPlatform& platform = game.Platform();
    game.Settings().SetInt("selectedLanguage", 1);
    const engine::LocalDateTime start = platform.Clock().Now();
    game.Settings().SetString("lastGiftTime", start.Format("dd-MM-yyyy HH:mm:ss"));
    game.Launch();
    StandInBackend backend;
    engine::SceneWalk walk(backend);
    const engine::Affine mapping = engine::Affine::Scale(0.5f, -0.5f) * engine::Affine::Translate(0, -1920);
    std::vector<engine::DrawCommand> now, last;
    std::vector<engine::PixelRect> dirty;
    int64_t walks = 0;
    auto draw = [&] {
        if (check && walk.Unchanged(game.Engine(), mapping)) return;
        walk.Build(game.Engine(), mapping, now);
        engine::DiffFrames(last, now, {0, 0, 540, 960}, dirty);
        last.swap(now);
        ++walks;
    };
    for (int i = 0; i < 120; ++i) {  // the first frames: the scene starts, the fetch fails offline
        game.Step();
        draw();
    }
    if (!game.Active("SceneMenu") || std::isinf(game.Engine().SecondsUntilDue())) {
        state.SkipWithError("the menu is not up, or nothing on it wakes the loop");
        return;
    }
    walks = 0;
    for (auto _ : state) {
        platform.Clock().SetWall(start);  // hours of waking must not bring the gift (its star turns)
        game.Engine().Step(game.Engine().SecondsUntilDue(), {});  // the wake: its check is due
        draw();
        game.Engine().Step(1.0 / 60.0, {});  // the frame after, for what the check changed
        draw();
    }
    state.counters["walks_per_wake"] = static_cast<double>(walks) / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(StillMenuWake, check, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(StillMenuWake, walk, false)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velkaro::bench
