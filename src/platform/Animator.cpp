/*
 * Plays keyframed states on a node and turns the current time into a pose of scale, offset,
 * rotation and alpha. Play picks a state, directly or through a parameter change in SetBool,
 * Advance moves its time on and follows Next at the end, and both finish in Evaluate, which writes
 * the pose. Settle jumps to the resting pose instead of playing towards it. Dissolve is a simpler
 * timer that raises Factor to 1.
 */
#include "platform/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/Node.h"

namespace engine {

float ApplyEase(Ease ease, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutCubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InCubic:
            return t * t * t;
        case Ease::InOutSine:
            return -(std::cos(3.14159265f * t) - 1.0f) * 0.5f;
        case Ease::OutBack: {
            // Overshoots before it settles: t = 0.5 gives about 1.09, while t = 0 and t = 1 still
            // give 0 and 1.
            const float c1 = 1.70158f, c3 = c1 + 1.0f, u = t - 1.0f;
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

const AnimState* Animator::Find(std::string_view name) const
{
    for (const AnimState& s : States)
        if (s.Name == name) return &s;
    return nullptr;
}

void Animator::Play(std::string_view state, int /*layer*/, float normalizedTime)
{
    const AnimState* s = Find(state);
    if (!s) {
        Log::Error("Animator on \"" + GetNode().Name + "\" has no state \"" + std::string(state) + "\"");
        return;
    }
    current = s->Name;
    // The start is a fraction of the state's length: 0.5 in a state of 2 seconds starts at 1
    // second.
    time = std::clamp(normalizedTime, 0.0f, 1.0f) * s->Length();
    settled = false;
    ++playCount;
    Evaluate();
}

void Animator::SetBool(std::string_view parameter, bool value)
{
    // A parameter not set since activation is added and counts as a change even when the value is
    // false, so transitions waiting for false fire on that first call.
    auto it = std::find_if(bools.begin(), bools.end(), [&](auto& p) { return p.first == parameter; });
    if (it == bools.end()) {
        bools.emplace_back(std::string(parameter), value);
    } else {
        // Setting the same value again must not restart the state that is playing.
        if (it->second == value) return;
        it->second = value;
    }
    for (const AnimTransition& t : Transitions)
        if (t.Parameter == parameter && t.Value == value) Play(t.To);
}

bool Animator::GetBool(std::string_view parameter) const
{
    for (auto& p : bools)
        if (p.first == parameter) return p.second;
    return false;
}

void Animator::OnActivate()
{
    bools.clear();  // parameters start from their defaults each time the node is shown
    if (!EntryState.empty() && Find(EntryState)) {
        Play(EntryState);
    } else {
        current.clear();
        time = 0.0f;
        pose = {};
    }
}

bool Animator::IsMoving() const
{
    const AnimState* s = current.empty() ? nullptr : Find(current);
    if (!s || settled) return false;
    if (s->Loop) return s->Length() > 0.0f;
    // A finished state with an existing Next still counts as moving, because the next Advance will
    // enter it.
    return time < s->Length() || Find(s->Next) != nullptr;
}

void Animator::Advance(float seconds)
{
    if (current.empty()) return;
    const AnimState* s = Find(current);
    if (!s) return;
    settled = false;
    const float length = s->Length();
    time += seconds;
    if (s->Loop && length > 0.0f) {
        // Keeps the remainder so that a loop does not drift: 2.2 seconds in a loop of 2 resumes at
        // 0.2.
        time = std::fmod(time, length);
    } else if (time >= length) {
        const AnimState* next = s->Next.empty() ? nullptr : Find(s->Next);
        if (next) {
            // Time left over goes into the next state: 0.6 seconds in a state of 0.5 starts the
            // next at 0.1. It is capped at that state's length, so one call crosses at most one
            // link.
            const float carry = time - length;
            current = next->Name;
            time = std::min(carry, next->Length());
        } else {
            time = length;
        }
    }
    Evaluate();
}

void Animator::Evaluate()
{
    const AnimState* s = Find(current);
    if (!s || s->Keys.empty()) {
        pose = {};
        return;
    }
    const auto& k = s->Keys;
    if (time <= k.front().Time || k.size() == 1) {
        pose = {k.front().Scale, {k.front().X, k.front().Y}, k.front().Rotation, k.front().Alpha};
        return;
    }
    // Finds the last key before the current time, which relies on keys in ascending time order.
    // With keys at 0, 1 and 3 and time 2, i is 1 and the linear fraction is 0.5.
    size_t i = 0;
    while (i + 1 < k.size() && k[i + 1].Time < time) ++i;
    if (i + 1 >= k.size()) {
        pose = {k.back().Scale, {k.back().X, k.back().Y}, k.back().Rotation, k.back().Alpha};
        return;
    }
    const AnimKey& a = k[i];
    const AnimKey& b = k[i + 1];
    const float span = b.Time - a.Time;
    // The easing belongs to the key being left, not the one being approached.
    const float u = ApplyEase(a.ToNext, span > 0.0f ? (time - a.Time) / span : 1.0f);
    auto lerp = [u](float x, float y) { return x + (y - x) * u; };
    pose = {
        lerp(a.Scale, b.Scale), {lerp(a.X, b.X), lerp(a.Y, b.Y)}, lerp(a.Rotation, b.Rotation), lerp(a.Alpha, b.Alpha)};
}

void Animator::Settle()
{
    const AnimState* s = current.empty() ? nullptr : Find(current);
    if (!s) return;
    // At most one hop per state: a chain that comes round again rests where it closes.
    for (size_t hops = 0; !s->Loop && hops < States.size(); ++hops) {
        const AnimState* next = s->Next.empty() ? nullptr : Find(s->Next);
        if (!next) break;
        s = next;
    }
    current = s->Name;
    // A loop has no end to rest at, so it rests on its start.
    time = s->Loop ? 0.0f : s->Length();
    settled = true;
    Evaluate();
}

void Dissolve::Settle()
{
    if (!playing) return;
    Factor = 1.0f;
    playing = false;
}

void Dissolve::Advance(float seconds)
{
    if (!playing) return;
    // Adds to the present Factor: 0.5 seconds of a 2 second Duration adds 0.25. A Duration of zero
    // or less finishes on the first call.
    Factor = Duration > 0.0f ? std::min(1.0f, Factor + seconds / Duration) : 1.0f;
    if (Factor >= 1.0f) playing = false;
}

}  // namespace engine
