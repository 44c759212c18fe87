// Engine's body: the registries that know every behaviour, the frame (Step, in the order
// Engine.h numbers), and the free functions through which the game reaches the running engine.
//
// Sections, each opened by a "// ---- <name>" banner:
//   set-up and shut-down   the constructor and destructor, the current engine, scene load,
//                          Instantiate, workers, FindWithTag
//   registries             components and behaviours made and destroyed; freeing the
//                          destroyed nodes at the end of a frame
//   one frame              Step and its parts: due starts, taps and hit tests, the topmost
//                          overlay and the keys it sees, per-frame and GUI hooks, effects
//   accessibility          announcements raised in a frame, taken by the front end
//   sleeping               how long until something is due (a front end's idle wait)
//   facades                FrameTime, Input, Settings, Now, ... for the game's code
#include "platform/Engine.h"

#include <algorithm>
#include <cassert>
#include <system_error>

#include "platform/Animator.h"
#include "platform/Log.h"

namespace engine {

namespace {
Engine* current = nullptr;

bool BlocksTaps(const Node& node)  // an overlay: taps and keys stop here
{
    const Image* img = node.GetImage();
    return img && img->Enabled && img->BlocksTaps;
}

template <class T>
void EraseValue(std::vector<T*>& v, const void* p)
{
    // Compares bare addresses, so the pointer passed in and the stored one must convert to the
    // same address, as they do while Component is the first base of its classes.
    std::erase_if(v, [p](T* x) { return static_cast<const void*>(x) == p; });
}
}  // namespace

void LogHookFailure(const char* what, const char* message)
{
    Log::Error(std::string("Error in ") + what + ": " + message);
}

// ---- set-up and shut-down ------------------------------------------------------------------

Engine::Engine(Platform& platform) : thePlatform(platform)
{
    assert(!current && "one engine at a time");
    current = this;
    root = std::make_unique<Node>("Root");
    root->Rect.Size = {CanvasWidth, CanvasHeight};
    root->Rect.Pivot = {0.0f, 0.0f};
    root->Rect.Anchor = {0.0f, 0.0f};
    root->theEngine = this;
    root->activeInHierarchy = true;
    auto layer = [](const char* name) {
        auto n = std::make_unique<Node>(name);
        n->Rect.Size = {CanvasWidth, CanvasHeight};
        return n;
    };
    theScene = &root->AddChild(layer("Scene"));
    overlay = &root->AddChild(layer("Overlay"));
    walk.reserve(256);
}

Engine::~Engine()
{
    thePlatform.Http().CancelAll();    // workers waiting on the network end now, not at a time-out
    thePlatform.Images().CancelAll();  // and those waiting on a decode, however long it would take
    {
        std::lock_guard lock(workersMutex);
        for (Worker& w : workers)
            if (w.Thread.joinable()) w.Thread.join();
        workers.clear();
    }
    scheduler.Clear();  // coroutine frames go before the behaviours they belong to
    root.reset();
    graveyard.clear();
    current = nullptr;
}

Engine& Engine::Current()
{
    assert(current && "no engine is running");
    return *current;
}

Engine* Engine::CurrentOrNull()
{
    return current;
}

Node& Engine::LoadScene(std::unique_ptr<Node> scene)
{
    return theScene->AddChild(std::move(scene));
}

Node& Engine::Instantiate(const Template& source, Node& parent)
{
    return parent.AddChild(source());
}

void Engine::StartWorker(std::function<void()> work)
{
    auto run = [](const std::function<void()>& w) {
        try {
            w();
        } catch (const std::exception& e) {
            Log::Error(std::string("A worker thread failed: ") + e.what());
        }
    };
    std::string failure;
    {
        std::lock_guard lock(workersMutex);
        std::erase_if(workers, [](Worker& w) {
            if (!w.Finished->load(std::memory_order_acquire)) return false;
            w.Thread.join();  // at its very end already: returns at once
            return true;
        });
        try {
            auto finished = std::make_shared<std::atomic<bool>>(false);
            workers.push_back({std::thread([run, w = work, finished] {
                                   run(w);
                                   finished->store(true, std::memory_order_release);
                               }),
                               finished});
            return;
        } catch (const std::system_error& e) {
            failure = e.what();
        }
    }
    // A platform without threads (the browser build): the work runs here and now. Its services
    // never block there (they complete later, from the main-thread queue), so neither does this.
    // Said once a run: the browser has no threads at any call.
    if (!workerFallbackLogged.exchange(true))
        Log::Info("No worker thread could start (" + failure + "); such work runs on the main thread");
    run(work);
}

namespace {
// Depth first, parent before children, so the first match in tree order wins. An inactive node
// hides its whole subtree from the search.
Node* FindTagged(Node& node, std::string_view tag)
{
    if (!node.ActiveInHierarchy()) return nullptr;
    if (node.Tag == tag) return &node;
    for (const auto& child : node.Children())
        if (Node* found = FindTagged(*child, tag)) return found;
    return nullptr;
}
}  // namespace

Node* Engine::FindWithTag(std::string_view tag) const
{
    return FindTagged(*root, tag);
}

// ---- registries ----------------------------------------------------------------------------

void Engine::ComponentCreated(Component& component)
{
    if (auto* b = dynamic_cast<Behaviour*>(&component)) pendingStart.push_back(b);
    if (auto* a = dynamic_cast<Animator*>(&component)) animators.push_back(a);
    if (auto* d = dynamic_cast<Dissolve*>(&component)) dissolves.push_back(d);
}

void Engine::NodeDestroyed(std::unique_ptr<Node> node)
{
    graveyard.push_back(std::move(node));
}

void Engine::ForgetComponent(Component& c)
{
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        EraseValue(pendingStart, b);
        scheduler.StopAllOf(*b);
    }
    EraseValue(animators, &c);
    EraseValue(dissolves, &c);
    if (pressed == &c) pressed = nullptr;
    if (focused == &c) focused = nullptr;
}

void Engine::ForgetSubtree(Node& node)
{
    for (auto& c : node.components) ForgetComponent(*c);
    for (auto& child : node.theChildren) ForgetSubtree(*child);
}

void Engine::FreeDestroyed()
{
    while (!graveyard.empty()) {
        std::vector<std::unique_ptr<Node>> dead;
        dead.swap(graveyard);
        for (auto& n : dead) ForgetSubtree(*n);
        dead.clear();
    }
}

// ---- one frame -----------------------------------------------------------------------------

void Engine::Step(double frameSeconds, const FrameInput& input)
{
    assert(!stepping && "Step is not re-entrant");
    stepping = true;
    // 1. Advance the clocks by the frame time; take this frame's input.
    ++frame;
    frameTime = frameSeconds;
    gameTime += frameSeconds;
    scheduler.SetClock(frame, gameTime);
    theInput.BeginFrame(input, input.Keys.empty() ? nullptr : TopOverlay());
    theInput.ViewFor(&noKeys, noKeys);  // a scope no key ever has
    topKeysValid = false;
    bool busy = !input.Keys.empty() || !input.Pointer.empty();
    // 2. Callbacks posted from other threads, in arrival order.
    busy |= queue.RunPending() > 0;
    // 3. Start hooks that are due, in creation order.
    busy |= RunDueStarts();
    // 4. Taps; then keyboard navigation (Tab, Enter, Escape) over what a tap could reach.
    ProcessTaps(input.Pointer);
    if (theInput.AnyKeys()) navigation.Run(*this, KeysOf(TopOverlay()));
    // 5. Per-frame hooks, tree order.
    RunFrameHooks();
    // 6. Timed routines and repeating calls whose wait is over, in the order they started.
    busy |= scheduler.RunDue() > 0;
    // 7. GUI hooks, once per keyboard event.
    RunGuiHooks();
    navigation.KeepFocusReachable(*this);
    // 8. Animators and dissolves advance; nodes destroyed in this frame are freed.
    busy |= AdvanceEffects(static_cast<float>(frameSeconds));
    root->ApplyFill(true);
    busy |= !graveyard.empty();
    isBusy = busy;
    FreeDestroyed();
    scheduler.Compact();
    stepping = false;
    // 9. Drawing is the platform's, after Step returns (desktop and browser).
}

bool Engine::RunDueStarts()
{
    // Only what was pending when this step began (posted callbacks have run): behaviours that
    // these hooks create start in the next frame.
    const size_t count = pendingStart.size();
    bool anyStarted = false;
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = pendingStart[i];
        if (!b || b->started) continue;
        const Node& n = b->GetNode();
        if (n.IsDestroyed() || !n.ActiveInHierarchy()) continue;
        b->started = true;
        anyStarted = true;
        Guard("start hook", [b] { b->OnStart(); });
    }
    if (anyStarted) std::erase_if(pendingStart, [](Behaviour* b) { return b->started; });
    return anyStarted;
}

void Engine::ProcessTaps(const std::vector<PointerEvent>& events)
{
    for (const PointerEvent& e : events) {
        if (e.Type == PointerEvent::Kind::Move) continue;
        Node* hit = HitTest(e.Position);
        Button* button = hit ? hit->Get<Button>() : nullptr;
        if (button && !button->Interactable) button = nullptr;
        if (e.Type == PointerEvent::Kind::Down) {
            pressed = button;
            continue;
        }
        const bool tapped = button && button == pressed;
        pressed = nullptr;
        if (tapped && button->OnClick) {
            auto call = button->OnClick;  // the handler may replace the button's own
            Guard("button", [&] { call(); });
        }
    }
}

namespace {
void HitWalk(const Node& node, const Affine& parentToCanvas, Vec2 point, const Node*& hit)
{
    if (!node.ActiveInHierarchy()) return;
    const Affine m = parentToCanvas * node.LocalMatrix();
    const Button* b = node.Get<Button>();
    const Image* img = node.Get<Image>();
    // A disabled button is no target by itself, so a tap reaches what lies beneath it unless its
    // image blocks taps.
    const bool target = (b && b->Interactable) || (img && img->Enabled && img->BlocksTaps);
    if (target) {
        // The point is brought into the node's own space, where its rectangle is upright even if
        // the node is rotated or scaled. Edges count as inside: a left edge at 10 and a width of
        // 100 accept X from 10 to 110.
        const Vec2 p = m.Inverse().Apply(point);
        const Vec2 min = node.RectMin();
        if (p.X >= min.X && p.Y >= min.Y && p.X <= min.X + node.Rect.Size.X && p.Y <= min.Y + node.Rect.Size.Y)
            hit = &node;
    }
    // Children are tested even when the parent was missed, and a later hit replaces an earlier
    // one, so the topmost target wins.
    for (const auto& child : node.Children()) HitWalk(*child, m, point, hit);
}
}  // namespace

namespace {
void ReachWalk(const Node& node, std::vector<Button*>& out)
{
    if (!node.ActiveInHierarchy()) return;
    // A blocking node discards the buttons gathered so far: with three beneath it and two of its
    // own, only its two remain, plus those that come later in the tree.
    if (BlocksTaps(node)) out.clear();
    if (Button* b = node.Get<Button>(); b && b->Interactable) out.push_back(b);
    for (const auto& child : node.Children()) ReachWalk(*child, out);
}
}  // namespace

void Engine::ReachableButtons(std::vector<Button*>& out) const
{
    out.clear();
    ReachWalk(*root, out);
}

Node* Engine::HitTest(Vec2 canvasPoint) const
{
    const Node* hit = nullptr;
    HitWalk(*root, Affine{}, canvasPoint, hit);
    return const_cast<Node*>(hit);
}

namespace {
void TopWalk(const Node& node, const Node*& top)
{
    if (!node.ActiveInHierarchy()) return;
    // The last blocking node in tree order wins, so a nested or later overlay takes over from an
    // earlier one.
    if (BlocksTaps(node)) top = &node;
    for (const auto& child : node.Children()) TopWalk(*child, top);
}
}  // namespace

const Node* Engine::TopOverlay() const
{
    const Node* top = nullptr;
    TopWalk(*root, top);
    return top;
}

void Engine::CollectActiveBehaviours(Node& node, std::vector<Behaviour*>& out, KeyScope& scope) const
{
    if (!node.activeInHierarchy) return;
    if (BlocksTaps(node)) scope = {out.size(), &node};
    for (Behaviour* b : node.behaviours)
        if (b->started) out.push_back(b);
    for (auto& child : node.theChildren) CollectActiveBehaviours(*child, out, scope);
}

const InputState& Engine::KeysOf(const Node* top)
{
    if (!topKeysValid || topKeysOf != top) {
        theInput.ViewFor(top, topKeys);
        topKeysOf = top;
        topKeysValid = true;
    }
    return topKeys;
}

void Engine::RunFrameHooks()
{
    walk.clear();
    KeyScope scope;
    CollectActiveBehaviours(*root, walk, scope);
    const InputState& keys = KeysOf(scope.Top);
    animating = false;
    for (size_t i = 0; i < walk.size(); ++i) {
        Behaviour* b = walk[i];
        if (!b->overridesFrame || !b->GetNode().ActiveInHierarchy()) continue;
        view = i >= scope.Floor ? &keys : &noKeys;
        Guard("per-frame hook", [b] { b->OnFrame(); });
        if (b->overridesFrame && b->MovesEveryFrame()) animating = true;
    }
    view = &theInput;
}

void Engine::RunGuiHooks()
{
    const std::vector<GuiEvent>& events = theInput.GuiEvents();
    for (size_t e = 0; e < events.size(); ++e) {
        walk.clear();
        KeyScope scope;
        CollectActiveBehaviours(*root, walk, scope);
        if (theInput.ScopeOfEvent(e) != scope.Top) continue;  // pressed under another overlay
        view = &KeysOf(scope.Top);
        for (size_t i = scope.Floor; i < walk.size(); ++i) {
            Behaviour* b = walk[i];
            if (!b->overridesGui || !b->GetNode().ActiveInHierarchy()) continue;
            Guard("GUI hook", [b, &events, e] { b->OnGuiEvent(events[e]); });
        }
    }
    view = &theInput;
}

bool Engine::AdvanceEffects(float seconds)
{
    bool moved = false;
    for (size_t i = 0; i < animators.size(); ++i) {
        Animator& a = *animators[i];
        if (!a.GetNode().ActiveInHierarchy()) continue;
        moved |= a.IsMoving();
        if (thePreferences.ReducedMotion)
            a.Settle();
        else
            a.Advance(seconds);
    }
    for (size_t i = 0; i < dissolves.size(); ++i) {
        Dissolve& d = *dissolves[i];
        if (!d.GetNode().ActiveInHierarchy()) continue;
        moved |= d.IsPlaying();
        if (thePreferences.ReducedMotion)
            d.Settle();
        else
            d.Advance(seconds);
    }
    return moved;
}

// ---- accessibility -------------------------------------------------------------------------

void Engine::Announce(std::string text, Politeness level)
{
    if (text.empty()) return;
    for (const Announcement& a : announcements)
        if (a.Text == text) return;
    if (announcements.size() >= MaxAnnouncements) announcements.erase(announcements.begin());
    announcements.push_back({std::move(text), level});
}

void Engine::TakeAnnouncements(std::vector<Announcement>& out)
{
    for (Announcement& a : announcements) out.push_back(std::move(a));
    announcements.clear();
}

// ---- sleeping ------------------------------------------------------------------------------

double Engine::SecondsUntilDue() const
{
    if (isBusy || queue.PendingCount() > 0) return 0.0;
    for (const Behaviour* b : pendingStart) {
        const Node& n = b->GetNode();
        if (!b->started && !n.IsDestroyed() && n.ActiveInHierarchy()) return 0.0;
    }
    for (const Animator* a : animators)
        if (a->GetNode().ActiveInHierarchy() && a->IsMoving()) return 0.0;
    for (const Dissolve* d : dissolves)
        if (d->GetNode().ActiveInHierarchy() && d->IsPlaying()) return 0.0;
    const double due = std::max(0.0, std::min(scheduler.SecondsUntilDue(), thePlatform.SecondsUntilDue()));
    return animating ? std::min(due, DecorationPeriod) : due;
}

// ---- facades -------------------------------------------------------------------------------

double FrameTime()
{
    return Engine::Current().FrameTime();
}
double GameTime()
{
    return Engine::Current().GameTime();
}
const InputState& Input()
{
    return Engine::Current().InputForHook();
}
SettingsStore& Settings()
{
    return Engine::Current().GetPlatform().Settings();
}
LocalDateTime Now()
{
    return Engine::Current().GetPlatform().Wall().Now();
}
int64_t TickMilliseconds()
{
    return Engine::Current().GetPlatform().Monotonic().TickMilliseconds();
}
int RandomRange(int minInclusive, int maxExclusive)
{
    return Engine::Current().Rand().Range(minInclusive, maxExclusive);
}
Node* FindWithTag(std::string_view tag)
{
    return Engine::Current().FindWithTag(tag);
}
Node& Instantiate(const Template& source, Node& parent)
{
    return Engine::Current().Instantiate(source, parent);
}
Platform& Services()
{
    return Engine::Current().GetPlatform();
}
void Quit()
{
    Engine::Current().GetPlatform().Quit();
}
bool ReducedMotion()
{
    const Engine* engine = Engine::CurrentOrNull();
    return engine && engine->Preferences().ReducedMotion;
}
bool SystemPrefersDark()
{
    const Engine* engine = Engine::CurrentOrNull();
    return engine && engine->Preferences().PrefersDark;
}
void Announce(std::string text, Politeness level)
{
    Engine::Current().Announce(std::move(text), level);
}

}  // namespace engine
