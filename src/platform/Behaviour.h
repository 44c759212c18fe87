// Behaviour: a component with game logic. Hooks, in the order the engine calls them, are
// listed in Node.h (the lifecycle contract); this header adds what only behaviours have:
//  - OnStart: once, in frame step 3 of the first frame whose step 3 finds the node active
//    (Node.h says which frame that is);
//  - OnFrame: every frame while active (after OnStart), tree order (frame step 5). A still
//    screen sleeps between frames (Engine::SecondsUntilDue): per-frame hooks run in the
//    frames that input, a posted callback, a wait that ends or a moving animator bring, and in
//    the frame after each of those. A hook that moves something by itself every frame (a
//    spinner) returns true from MovesEveryFrame while it does, and keeps the frames coming
//    (Engine::DecorationPeriod apart);
//  - OnGuiEvent: once per keyboard event of the frame while active (frame step 7);
//    the engine calls these two only on a behaviour whose class overrides them, which Node::Add
//    reads from the class itself: an override that also calls the base class (a habit other
//    engines teach) is called like any other, since the base bodies do nothing;
//  - timed routines (Routine.h) owned by this behaviour, ended for good on deactivation;
//  - repeating calls, which keep their cadence while the node is inactive and end only when
//    the behaviour is destroyed or cancels them;
//  - message handlers by name (Message.h).
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Component.h"
#include "platform/Input.h"
#include "platform/Message.h"
#include "platform/Routine.h"

namespace engine {

class Behaviour : public Component {
public:
    // Runs `routine` at once up to its first wait; a behaviour whose node is not active in the
    // hierarchy cannot start routines (logged, returns an empty handle).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    bool IsRoutineRunning(RoutineHandle handle) const;
    // Calls `call` first after `firstDelay` seconds of frame time, then every `period` seconds.
    RoutineHandle InvokeRepeating(std::function<void()> call, double firstDelay, double period);
    void CancelInvoke(RoutineHandle handle) { StopRoutine(handle); }

    bool HasStarted() const { return started; }
    bool IsActive() const;  // the node is active in the hierarchy

protected:
    friend class Engine;
    friend int SendMessage(Node&, std::string_view, const MessageArg&);

    virtual void OnStart() {}
    virtual void OnFrame() {}                               // overriders are called every frame
    virtual bool MovesEveryFrame() const { return false; }  // see OnFrame above
    virtual void OnGuiEvent(const GuiEvent&) {}             // overriders get every keyboard event

    // Registers `method` as the handler of message `name`; its one parameter is a string or int.
    template <class Self, class Arg>
    void HandleMessage(std::string name, void (Self::*method)(Arg))
    {
        using Value = std::remove_cvref_t<Arg>;
        static_assert(std::is_same_v<Value, std::string> || std::is_same_v<Value, int>,
                      "message handlers take one string or int");
        Self* self = static_cast<Self*>(this);
        handlers.push_back({std::move(name), [self, method](const MessageArg& arg) {
                                if (auto* v = std::get_if<Value>(&arg)) {
                                    (self->*method)(*v);
                                    return true;
                                }
                                return false;
                            }});
    }

private:
    template <class T>
    friend void NoteOverriddenHooks(T& behaviour);

    struct Handler {
        std::string Name;
        std::function<bool(const MessageArg&)> Call;  // false when the argument type differs
    };
    std::vector<Handler> handlers;
    bool started = false;
    bool overridesFrame = true;  // set from the class by Node::Add; a behaviour attached otherwise is called
    bool overridesGui = true;
};

// ---- which hooks a class overrides ----------------------------------------------------------
// Read from the type, never from a call: &Probe::OnFrame names the OnFrame that T's class
// chain declares last, and its type is a member of Behaviour only when no class from Behaviour
// down to T declares its own. (The probe derives from T to be allowed to name the protected
// hooks; a final class cannot be probed, so it is called, which costs an empty call.)
// Constant expressions, never initialised at run time (clang-tidy reads them so in a browser build).
// NOLINTBEGIN(bugprone-dynamic-static-initializers)
template <class T>
struct HookProbe : T {
    static constexpr bool Frame = !std::is_same_v<decltype(&HookProbe::OnFrame), void (Behaviour::*)()>;
    static constexpr bool Gui = !std::is_same_v<decltype(&HookProbe::OnGuiEvent), void (Behaviour::*)(const GuiEvent&)>;
};
// NOLINTEND(bugprone-dynamic-static-initializers)

template <class T>
void NoteOverriddenHooks(T& behaviour)
{
    static_assert(std::is_base_of_v<Behaviour, T>);
    if constexpr (!std::is_final_v<T>) {
        behaviour.overridesFrame = HookProbe<T>::Frame;
        behaviour.overridesGui = HookProbe<T>::Gui;
    }
}

}  // namespace engine
