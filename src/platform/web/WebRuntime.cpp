// Sections: the game | start | frames | input | page events | the page's answers | tests
#include "platform/web/WebRuntime.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/web/AccessibleLayer.h"
#include "platform/web/Browser.h"
#include "platform/web/CanvasRenderer.h"
#include "platform/web/KeyQueue.h"
#include "platform/web/WebPlatform.h"
#if VELKARO_WEB_TEST_HOOKS
#include "platform/web/WebProbe.h"
#endif

namespace engine {

namespace {

// ---- the game --------------------------------------------------------------------------------

// The page's one running game; it lives as long as the page.
struct Running {
    std::unique_ptr<WebPlatform> Platform;
    std::unique_ptr<Engine> Game;
    CanvasRenderer Renderer;
    AccessibleLayer Accessible;  // the page's layer for screen readers, from the renderer's walk
    FrameInput Input;
    KeyQueue Keys;  // what the page sent, a frame's worth at a time
    double LastFrameMs = -1.0;
    double LastActiveMs = 0.0;
    double AllowedSeconds = WebRuntime::MaxFrameSeconds;  // the longest step the next frame may take
    double DevicePixelRatio = 1.0;
    bool Suspended = false;
};

WebGame& Registered()
{
    static WebGame game;  // set once by main()
    return game;
}

// What the page's media queries say (prefers-reduced-motion, prefers-color-scheme), handed over
// before the game starts or whenever they change.
engine::SystemPreferences& PagePreferences()
{
    static engine::SystemPreferences preferences;  // the page's, for the game it starts
    return preferences;
}

Running*& Current()
{
    static Running* running = nullptr;  // owned below, for the page's lifetime
    return running;
}

// A callback posted from outside a frame (the page's answers) needs a frame to run in.
void WakePage()
{
    vk_wake();
}

// ---- frames ------------------------------------------------------------------------------------

double RunFrame(Running& r, double nowMs)
{
    // The first paint is still being made: the frame stepped for it stands, and only its walk
    // goes on (under the splash nothing the engine did now could be seen; input waits for it).
    if (r.Renderer.Pending() && r.LastFrameMs >= 0.0) {
        r.Renderer.Draw(*r.Game);
        return 0.0;
    }
    double seconds = r.LastFrameMs < 0.0 ? 1.0 / 60.0 : (nowMs - r.LastFrameMs) / 1000.0;
    seconds = std::clamp(seconds, 0.0, r.AllowedSeconds);
    r.LastFrameMs = nowMs;
    r.Keys.TakeFrame(r.Input.Keys);
    const bool hadInput = !r.Input.Keys.empty() || !r.Input.Pointer.empty();
    r.Game->Step(seconds, r.Input);
    r.Input.Clear();
    r.Platform->BrowserField().Sync(r.Renderer.Box(), r.DevicePixelRatio);
    const bool painted = r.Renderer.Draw(*r.Game, &r.Accessible.Tree());
    r.Accessible.Publish(r.Renderer.Box(), r.DevicePixelRatio);
    if (r.Platform->QuitRequested()) {
        r.Platform->Settings().Save();
        Log::Info("Quit in order");
        vk_quit();
        return -1.0;
    }
    if (r.Renderer.Pending()) return 0.0;  // the first paint goes on in the next frame
    if (painted || hadInput) r.LastActiveMs = nowMs;
    r.AllowedSeconds = WebRuntime::MaxFrameSeconds;
    if (!r.Keys.Empty() || (nowMs - r.LastActiveMs) / 1000.0 < WebRuntime::IdleAfter) return 0.0;
    // Still: no animation frame; a timer for the engine's next due time, none when nothing is due
    // (input or the page wakes it). A wait that is about to end is still a timer.
    double due = r.Game->SecondsUntilDue();
    if (!std::isfinite(due)) return -1.0;
    due = std::max(due, WebRuntime::ShortestSleep);
    r.AllowedSeconds = due + WebRuntime::MaxFrameSeconds;  // the sleep itself is game time
    return due;
}

}  // namespace

void WebRuntime::Register(WebGame game)
{
    Registered() = std::move(game);
}

}  // namespace engine

using engine::Current;

extern "C" {

// ---- start ---------------------------------------------------------------------------------------

// One step of the start a call (WebRuntime.h): 2 while another is due (the page calls again in a
// later task), 1 once the game runs, 0 when it cannot start (the page shows a message). The
// canvas's size and ratio are the latest the page has.
EMSCRIPTEN_KEEPALIVE int velkaro_start(int pixelsW, int pixelsH, double devicePixelRatio)
{
    enum class Step { Engine, Prepare, Scene, Load };
    struct Starting {
        std::unique_ptr<engine::Running> Game;
        std::unique_ptr<engine::Node> Scene;
        Step Next = Step::Engine;
    };
    static Starting starting;  // the start under way; empty once it ends, either way
    if (Current()) return 1;
    const engine::WebGame& game = engine::Registered();
    if (!game.BuildScene) return 0;
    try {
        switch (starting.Next) {
            case Step::Engine: {
                auto r = std::make_unique<engine::Running>();
                if (game.ResetLaunchState) game.ResetLaunchState();
                r->Platform = std::make_unique<engine::WebPlatform>();
                r->Game = std::make_unique<engine::Engine>(*r->Platform);
                r->Game->Rand().SeedFromEntropy();  // every page load its own numbers, as every desktop run
                r->Game->SetPreferences(engine::PagePreferences());
                r->Platform->UseMainThread(r->Game->MainThread());
                r->Game->MainThread().SetWaker(&engine::WakePage);
                r->Renderer.StartInSlices(engine::WebRuntime::StartSliceSeconds);
                starting.Game = std::move(r);
                starting.Next = Step::Prepare;
                return 2;
            }
            case Step::Prepare: {
                // As many pieces as fit in a slice of the start.
                const auto began = std::chrono::steady_clock::now();
                while (game.PrepareNext && game.PrepareNext()) {
                    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - began;
                    if (spent.count() > engine::WebRuntime::StartSliceSeconds) return 2;
                }
                starting.Next = Step::Scene;
                [[fallthrough]];
            }
            case Step::Scene:
                starting.Scene = game.BuildScene();
                starting.Next = Step::Load;
                return 2;
            case Step::Load: {
                std::unique_ptr<engine::Running> r = std::move(starting.Game);
                r->Renderer.Resize(pixelsW, pixelsH);
                r->DevicePixelRatio = devicePixelRatio;
                r->Game->LoadScene(std::move(starting.Scene));
                starting = {};
                Current() = r.release();  // for the page's lifetime
                engine::Log::Info("Started in the browser");
                return 1;
            }
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("The game could not start: ") + e.what());
    }
    starting = {};  // a half-made game goes; a reload starts afresh
    return 0;
}

// Runs one frame at the page's time `nowMs`; returns the seconds until the next frame is
// wanted: 0 for the next animation frame, more for a timer, negative for none.
EMSCRIPTEN_KEEPALIVE double velkaro_frame(double nowMs)
{
    engine::Running* r = Current();
    if (!r || r->Suspended) return -1.0;
    try {
        return engine::RunFrame(*r, nowMs);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("A frame failed: ") + e.what());
        return 0.0;
    }
}

// ---- input ---------------------------------------------------------------------------------------

// kind 0 down, 1 move, 2 up; at canvas pixel (x, y) from the top left.
EMSCRIPTEN_KEEPALIVE void velkaro_pointer(int kind, double x, double y)
{
    engine::Running* r = Current();
    if (!r) return;
    using Kind = engine::PointerEvent::Kind;
    const Kind type = kind == 0 ? Kind::Down : kind == 1 ? Kind::Move : Kind::Up;
    const engine::PointerEvent event{type, r->Renderer.Box().ToCanvas({float(x), float(y)})};
    auto& pointer = r->Input.Pointer;
    // Only where the pointer ended up matters between two presses.
    if (type == Kind::Move && !pointer.empty() && pointer.back().Type == Kind::Move)
        pointer.back() = event;
    else
        pointer.push_back(event);
}

// A key went down (1) or up (0); the engine takes it in the next frame it can (KeyQueue.h).
EMSCRIPTEN_KEEPALIVE void velkaro_key(int down, int code)
{
    if (engine::Running* r = Current(); r && code > 0) r->Keys.Push({down != 0, code});
}

// What a player did on the page's accessible layer (AccessibleLayer.h), for node `id` (its
// AccessibleNode::Id): a screen reader activated its button, or moved the focus onto it (0: onto
// nothing the game can focus). Taken in the next frame, which the page asks for.
EMSCRIPTEN_KEEPALIVE void velkaro_press(double id)
{
    if (engine::Running* r = Current(); r && id > 0)
        engine::AccessibleLayer::Press(*r->Game, static_cast<uint64_t>(id));
}

EMSCRIPTEN_KEEPALIVE void velkaro_focus(double id)
{
    if (engine::Running* r = Current(); r && id >= 0)
        engine::AccessibleLayer::Focus(*r->Game, static_cast<uint64_t>(id));
}

// ---- page events ---------------------------------------------------------------------------------

// The system's wishes as the page's media queries tell them: 1 or 0 each. Called before
// velkaro_start (a first start's theme follows it) and again when a query changes.
EMSCRIPTEN_KEEPALIVE void velkaro_preferences(int reducedMotion, int prefersDark)
{
    engine::PagePreferences() = {.ReducedMotion = reducedMotion != 0, .PrefersDark = prefersDark != 0};
    if (engine::Running* r = Current()) r->Game->SetPreferences(engine::PagePreferences());
}

EMSCRIPTEN_KEEPALIVE void velkaro_resize(int pixelsW, int pixelsH, double devicePixelRatio)
{
    engine::Running* r = Current();
    if (!r) return;
    r->Renderer.Resize(pixelsW, pixelsH);
    r->DevicePixelRatio = devicePixelRatio;
}

EMSCRIPTEN_KEEPALIVE void velkaro_repaint()
{
    if (engine::Running* r = Current()) r->Renderer.Invalidate();
}

// The page is hidden or closing: everything written so far is stored.
EMSCRIPTEN_KEEPALIVE void velkaro_save()
{
    if (engine::Running* r = Current()) r->Platform->Settings().Save();
}

// Another tab plays now: this one saves and stops for good.
EMSCRIPTEN_KEEPALIVE void velkaro_suspend()
{
    engine::Running* r = Current();
    if (!r || r->Suspended) return;
    r->Platform->Settings().Save();
    r->Suspended = true;
    engine::Log::Info("Another tab plays now; this one has stopped");
}

// ---- the page's answers ----------------------------------------------------------------------------
// Each hands a call the module made earlier (Browser.h) its outcome; the outcome runs in the next
// frame, from the main-thread queue. Nothing here may throw into the page.

// The data folder the page restores before the game starts (BrowserDataFolder.h).
EMSCRIPTEN_KEEPALIVE const char* velkaro_data_folder()
{
    return engine::BrowserDataFolder::Path.data();
}

// Fetch `id` ended: `size` bytes of body at `body`, or `error` (not empty) saying why not.
EMSCRIPTEN_KEEPALIVE void velkaro_fetch_done(int id, const uint8_t* body, int size, const char* error)
{
    engine::Running* r = Current();
    if (!r) return;
    try {
        r->Platform->BrowserHttp().Finish(id, body, size > 0 ? static_cast<size_t>(size) : 0, error ? error : "");
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("A finished download could not be taken: ") + e.what());
    }
}

// Decode `id` gave `width` x `height` RGBA pixels at `rgba`, or none (null).
EMSCRIPTEN_KEEPALIVE void velkaro_decode_done(int id, const uint8_t* rgba, int width, int height)
{
    engine::Running* r = Current();
    if (!r) return;
    try {
        r->Platform->BrowserImages().Finish(id, rgba, width, height);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("A decoded picture could not be taken: ") + e.what());
    }
}

EMSCRIPTEN_KEEPALIVE void velkaro_timer_done(int id)
{
    if (engine::Running* r = Current()) r->Platform->Timers().Finish(id);
}

EMSCRIPTEN_KEEPALIVE void velkaro_keep_done(int id, int kept)
{
    if (engine::Running* r = Current()) r->Platform->DataFolder().Finish(id, kept != 0);
}

// The page's text field holds `text` now (the player typed, deleted or pasted).
EMSCRIPTEN_KEEPALIVE void velkaro_text_field(const char* text)
{
    if (engine::Running* r = Current()) r->Platform->BrowserField().Typed(text ? text : "");
}

// ---- tests ---------------------------------------------------------------------------------------
// Only in a build for the web tests (-DVELKARO_WEB_TEST_HOOKS=ON): the players' module has none.
#if VELKARO_WEB_TEST_HOOKS

// See WebProbe.h; the text stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* velkaro_probe(const char* path)
{
    static std::string answer;  // the one answer the page reads before it asks again
    engine::Running* r = Current();
    answer = r ? engine::ProbeNode(*r->Game, r->Renderer.Box(), r->DevicePixelRatio, path ? path : "")
               : std::string("{\"found\":false}");
    return answer.c_str();
}

// See WebProbe.h: 1 when a behaviour whose `hook` throws was attached.
EMSCRIPTEN_KEEPALIVE int velkaro_probe_fail(const char* hook)
{
    engine::Running* r = Current();
    return r && engine::AttachFailingHook(*r->Game, hook ? hook : "") ? 1 : 0;
}

#endif  // VELKARO_WEB_TEST_HOOKS

}  // extern "C"
