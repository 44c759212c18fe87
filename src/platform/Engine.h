// Engine: owns the screen graph and runs frames. One engine exists per run (tests make a fresh
// one per test); the game reaches it through the facades at the bottom of this file.
//
// One frame (Step), in this order:
//  1. advance the frame clock by the frame time; take this frame's input;
//  2. run callbacks posted to the main thread from other threads, in arrival order;
//  3. start hooks that are due, in creation order: each behaviour not yet started, created before
//     this step began, whose node is active in the hierarchy when its turn comes (so what a
//     posted callback shows or makes starts in this frame; see Node.h);
//  4. taps: the topmost active button under the pointer runs its operation; an image that
//     blocks taps stops a tap from reaching anything beneath it; then the keyboard's own keys
//     (Tab, Enter, Space, Escape) act on the buttons a tap could reach (KeyboardNavigation.h);
//  5. per-frame hooks, tree order;
//  6. timed routines and repeating calls whose wait is over, in the order they started;
//  7. GUI hooks, once per keyboard event;
//  8. animators and dissolve effects advance (with reduced motion they end at once: a state
//     jumps to the end of its chain, a dissolve to nothing); nodes destroyed in this frame are freed;
//  9. (desktop only) draw, by the platform's main loop after Step returns.
// Design rule: an idle frame allocates nothing.
//
// Keys follow the same rule as taps. The topmost tap blocker (a popup's backdrop, the side
// menu, a platform sheet: an overlay) owns the keyboard: the behaviours on its node, below it
// and after it in tree order (what a tap could reach) see the keys; the behaviours beneath it
// still run their per-frame hooks but read no key through the Input facade and get no GUI
// events. A key belongs to the overlay it went down under (or to "no overlay"): its holding and
// its release are seen only while that overlay is the topmost, so typing under a popup never
// reaches the screen, and a key held while a popup opens or closes never acts on the other side.
// The topmost overlay is taken when the frame's keys arrive, before the per-frame hooks, and
// again for each GUI event.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/Accessibility.h"
#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/Behaviour.h"
#include "platform/Input.h"
#include "platform/KeyboardNavigation.h"
#include "platform/MainThreadQueue.h"
#include "platform/Node.h"
#include "platform/OverlayStyle.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/Scheduler.h"
#include "platform/Template.h"
#include "platform/Widgets.h"

namespace engine {

class Animator;
class Dissolve;

void LogHookFailure(const char* what, const char* message);

inline constexpr float CanvasWidth = 1080.0f;
inline constexpr float CanvasHeight = 1920.0f;

class Engine {
public:
    explicit Engine(Platform& platform);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();  // the engine of this run; asserts that one exists
    static Engine* CurrentOrNull();

    Platform& GetPlatform() const { return thePlatform; }

    // ---- the tree ----------------------------------------------------------------------
    Node& Root() { return *root; }           // live and active, the size of the canvas
    Node& SceneRoot() { return *theScene; }  // the game's screens go here
    Node& Overlay() { return *overlay; }     // drawn and tapped above the scene (platform sheets)
    // The colours of the platform's overlays: the defaults until the scene sets the game's.
    const OverlayStyle& GetOverlayStyle() const { return overlayStyle; }
    void SetOverlayStyle(const OverlayStyle& style) { overlayStyle = style; }
    // Attaches a built scene under SceneRoot: creation hooks for all of it, then activation.
    Node& LoadScene(std::unique_ptr<Node> scene);
    Node& Instantiate(const Template& source, Node& parent);
    Node* FindWithTag(std::string_view tag) const;  // first active node in tree order, or null
    // Counts the changes to which nodes are live and active in the hierarchy, and in what order,
    // and to their components: a node activated or deactivated, attached, destroyed, a component
    // added. While it stays the same, the same nodes with the same components would be walked.
    uint64_t TreeRevision() const { return treeRevision; }

    // ---- frames ------------------------------------------------------------------------
    void Step(double frameSeconds, const FrameInput& input);
    double FrameTime() const { return frameTime; }        // seconds since the previous frame
    double GameTime() const { return gameTime; }          // seconds of frame time since start
    uint64_t FrameCount() const { return frame; }         // frames run so far
    const InputState& Input() const { return theInput; }  // every key of the frame, whoever owns it
    // What the behaviour whose hook is running may read: the keys of the topmost overlay, or
    // none for a behaviour beneath it; outside the hook walks, every key.
    const InputState& InputForHook() const { return *view; }
    const Node* TopOverlay() const;  // the node of the topmost active tap blocker, or null
    bool IsStepping() const { return stepping; }

    // Seconds of frame time from the frame just run until the next one has anything to do, so
    // that a front end may wait that long for input instead of running frames that change
    // nothing. 0: the next frame has work (this one had input, ran a callback, a start hook, a
    // routine or a call, moved an animator or freed a node; an animator or dissolve moves).
    // Else the nearest routine wait or repeating call, or the platform's own next due time, and
    // at most DecorationPeriod while a behaviour moves something every frame; infinity when
    // nothing is due until input arrives or another thread posts a callback (MainThreadQueue's
    // waker ends the wait then).
    double SecondsUntilDue() const;
    // A decoration (a spinner, turning rays: a behaviour that moves something by itself every
    // frame) is given 30 frames a second: its motion is slow and even, so it looks the same, and
    // with a software renderer each of its frames repaints a large turned picture. Animators,
    // dissolves and input keep their full rate.
    static constexpr double DecorationPeriod = 1.0 / 20.0;  // seconds

    // ---- services ----------------------------------------------------------------------
    MainThreadQueue& MainThread() { return queue; }
    Scheduler& Routines() { return scheduler; }
    Random& Rand() { return random; }
    // Runs `work` on a new thread (on the calling one where no thread can start: the browser,
    // said once in the log); the engine joins every worker when it is destroyed (after it has
    // cancelled the platform's downloads and decodes, so that no join waits on one), and those
    // that have finished whenever another starts (so short jobs do not pile up threads). A
    // worker must not block on anything that cannot be cancelled that way.
    void StartWorker(std::function<void()> work);

    // ---- accessibility (Accessibility.h) -------------------------------------------------
    // Set by the front end before the scene loads (a later change reaches what reads it next).
    void SetPreferences(const SystemPreferences& preferences) { thePreferences = preferences; }
    const SystemPreferences& Preferences() const { return thePreferences; }
    // Queues a text for the front end to say; the same text already waiting is not queued twice.
    // Kept until taken, the newest MaxAnnouncements (a front end that says nothing takes none).
    void Announce(std::string text, Politeness level = Politeness::Polite);
    void TakeAnnouncements(std::vector<Announcement>& out);  // appends them in order; none kept
    const std::vector<Announcement>& PendingAnnouncements() const { return announcements; }
    static constexpr size_t MaxAnnouncements = 16;

    // ---- taps --------------------------------------------------------------------------
    Button* PressedButton() const { return pressed; }  // held down under the pointer, or null
    Node* HitTest(Vec2 canvasPoint) const;             // the node of the topmost button or tap blocker
    Button* FocusedButton() const { return focused; }
    void SetFocusedButton(Button* button) { focused = button; }
    // The buttons a player can reach now, in drawing order: active and interactable, and not
    // beneath an active tap blocker (a popup's backdrop hides what is under it). Refills `out`.
    void ReachableButtons(std::vector<Button*>& out) const;

    // ---- used by Node ------------------------------------------------------------------
    void ComponentCreated(Component& component);
    void NodeDestroyed(std::unique_ptr<Node> node);  // keeps it until the end of the frame
    void NoteTreeChange() { ++treeRevision; }        // see TreeRevision
    // Runs a hook, logging anything it throws (failures never reach the player as a crash).
    template <class F>
    static void Guard(const char* what, F&& hook);

private:
    bool RunDueStarts();  // true when a start hook ran
    void ProcessTaps(const std::vector<PointerEvent>& events);
    // Where the walk met the topmost tap blocker: behaviours from `Floor` on are at or above it.
    struct KeyScope {
        size_t Floor = 0;
        const Node* Top = nullptr;
    };
    void CollectActiveBehaviours(Node& node, std::vector<Behaviour*>& out, KeyScope& scope) const;
    const InputState& KeysOf(const Node* top);  // theInput as `top` sees it (rebuilt when it changes)
    void RunFrameHooks();                       // also notes whether a hook moves every frame
    void RunGuiHooks();
    bool AdvanceEffects(float seconds);  // true when an animator or dissolve moved
    void FreeDestroyed();
    void ForgetComponent(Component& component);
    void ForgetSubtree(Node& node);

    Platform& thePlatform;
    Scheduler scheduler;  // destroyed after the tree (declared before it): see ~Engine
    MainThreadQueue queue;
    InputState theInput;
    InputState topKeys;  // theInput as the topmost overlay sees it
    const Node* topKeysOf = nullptr;
    bool topKeysValid = false;
    InputState noKeys;  // what a behaviour beneath the topmost overlay sees: the pointer only
    const InputState* view = &theInput;
    KeyboardNavigation navigation;
    Random random;
    std::unique_ptr<Node> root;
    Node* theScene = nullptr;  // owned by root
    Node* overlay = nullptr;   // owned by root
    OverlayStyle overlayStyle;
    SystemPreferences thePreferences;
    std::vector<Announcement> announcements;

    std::vector<Behaviour*> pendingStart;  // creation order
    std::vector<Animator*> animators;
    std::vector<Dissolve*> dissolves;
    std::vector<std::unique_ptr<Node>> graveyard;
    std::vector<Behaviour*> walk;  // reused by the frame and GUI walks
    struct Worker {
        std::thread Thread;
        std::shared_ptr<std::atomic<bool>> Finished;
    };
    std::vector<Worker> workers;
    std::mutex workersMutex;
    std::atomic<bool> workerFallbackLogged{false};  // "no worker thread" said once

    Button* pressed = nullptr;
    Button* focused = nullptr;
    uint64_t frame = 0;
    uint64_t treeRevision = 0;
    double frameTime = 0.0;
    double gameTime = 0.0;
    bool stepping = false;
    bool isBusy = false;     // the last frame did something (see SecondsUntilDue)
    bool animating = false;  // a per-frame hook of the last frame moves every frame
};

template <class F>
void Engine::Guard(const char* what, F&& hook)
{
    try {
        hook();
    } catch (const std::exception& e) {
        LogHookFailure(what, e.what());
    } catch (...) {
        LogHookFailure(what, "unknown exception");
    }
}

// ---- facades for game code (valid while an engine exists) -------------------------------
double FrameTime();                                   // seconds since the previous frame
double GameTime();                                    // seconds of frame time since the start
const InputState& Input();                            // the keys this hook may read, and the pointer
SettingsStore& Settings();                            // the stored settings
LocalDateTime Now();                                  // the local wall clock
int64_t TickMilliseconds();                           // the monotonic clock in milliseconds
int RandomRange(int minInclusive, int maxExclusive);  // the engine generator, half-open
Node* FindWithTag(std::string_view tag);
Node& Instantiate(const Template& source, Node& parent);
Platform& Services();
void Quit();
bool ReducedMotion();      // the system asks for less motion: decorations stand still
bool SystemPrefersDark();  // the system's theme is dark
void Announce(std::string text, Politeness level = Politeness::Polite);  // see Engine::Announce

}  // namespace engine
