/*
 * Hands routines and repeating calls to the engine's scheduler with this behaviour as their owner,
 * and delivers named messages to a node's handlers. Starting either needs a live node, and a
 * routine needs it active too; a refusal is logged and gives an empty handle. Without an engine,
 * stopping does nothing and the running check answers false.
 */
#include "platform/Behaviour.h"

#include "platform/Engine.h"
#include "platform/Log.h"

namespace engine {

bool Behaviour::IsActive() const
{
    return GetNode().IsLive() && GetNode().ActiveInHierarchy();
}

RoutineHandle Behaviour::StartRoutine(Routine routine)
{
    if (!IsActive()) {
        Log::Error("A routine cannot start on \"" + GetNode().Name + "\": it is not active");
        return {};
    }
    return GetNode().GetEngine()->Routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle)
{
    if (GetNode().GetEngine()) GetNode().GetEngine()->Routines().Stop(handle);
}

bool Behaviour::IsRoutineRunning(RoutineHandle handle) const
{
    return GetNode().GetEngine() && GetNode().GetEngine()->Routines().IsRunning(handle);
}

RoutineHandle Behaviour::InvokeRepeating(std::function<void()> call, double firstDelay, double period)
{
    if (!GetNode().IsLive()) {
        Log::Error("A repeating call cannot start on \"" + GetNode().Name + "\": it is not in the scene");
        return {};
    }
    return GetNode().GetEngine()->Routines().Repeat(*this, std::move(call), firstDelay, period);
}

int SendMessage(Node& node, std::string_view name, const MessageArg& argument)
{
    // Counts handlers, not behaviours: two matching handlers that accept the argument give 2, and
    // no match gives 0.
    int handled = 0;
    const auto& behaviours = node.Behaviours();
    for (size_t i = 0; i < behaviours.size(); ++i) {
        Behaviour* b = behaviours[i];
        for (size_t h = 0; h < b->handlers.size(); ++h) {
            if (b->handlers[h].Name != name) continue;
            // Stays false when the argument type differs, so an int sent to a string handler is
            // not counted.
            bool ran = false;
            Engine::Guard("message handler", [&] { ran = b->handlers[h].Call(argument); });
            if (ran) ++handled;
        }
    }
    return handled;
}

}  // namespace engine
