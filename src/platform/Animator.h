// Animator: named states, each a clip of keyframes on scale, position offset, rotation and
// alpha, applied on top of the node's own rect (so layout never drifts). Play a state by name
// (optionally from a normalised time), set boolean parameters that switch states, and an
// entry state that plays each time the node is activated (parameters reset to false then).
//
// The engine advances animators in frame step 8. A state that ends goes to its Next state,
// or holds its last keyframe when Next is "".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Geometry.h"

namespace engine {

enum class Ease { Linear, OutCubic, InCubic, InOutSine, OutBack };
float ApplyEase(Ease ease, float t);  // t from 0 to 1

struct AnimKey {
    float Time = 0.0f;  // seconds from the start of the state
    float Scale = 1.0f;
    float X = 0.0f;  // offset, layout units
    float Y = 0.0f;
    float Rotation = 0.0f;         // degrees
    float Alpha = 1.0f;            // multiplies the node's and its children's opacity
    Ease ToNext = Ease::OutCubic;  // how the values move on to the next key
};

struct AnimState {
    std::string Name;
    std::vector<AnimKey> Keys;  // sorted by Time; the last key's Time is the length
    bool Loop = false;
    std::string Next;  // state played after the end ("" holds the last key)
    float Length() const { return Keys.empty() ? 0.0f : Keys.back().Time; }
};

// When Parameter becomes Value, play To.
struct AnimTransition {
    std::string Parameter;
    bool Value = true;
    std::string To;
};

struct AnimPose {
    float Scale = 1.0f;
    Vec2 Offset;
    float Rotation = 0.0f;
    float Alpha = 1.0f;
    friend bool operator==(const AnimPose&, const AnimPose&) = default;
};

class Animator : public Component {
public:
    std::vector<AnimState> States;
    std::string EntryState;  // "" for none
    std::vector<AnimTransition> Transitions;

    // Plays `state` from `normalizedTime` (0 = its start, 1 = its end). `layer` is accepted for
    // the callers that name one; there is a single layer. An unknown state is logged and ignored.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);
    void SetBool(std::string_view parameter, bool value);
    bool GetBool(std::string_view parameter) const;

    const std::string& CurrentState() const { return current; }  // "" before anything played
    float StateTime() const { return time; }                     // seconds into the state
    int PlayCount() const { return playCount; }                  // plays since creation, for tests
    AnimPose Pose() const { return pose; }
    // The pose still changes as time goes on: a loop, a state short of its end, or one that
    // goes on to a next state. False before anything played, while holding a last key and once
    // settled (reduced motion).
    bool IsMoving() const;

    void Advance(float seconds);  // called by the engine
    // Reduced motion: straight to where the state comes to rest (the end of its chain of Next
    // states; a loop stays at its start). Called by the engine instead of Advance.
    void Settle();

protected:
    void OnActivate() override;

private:
    const AnimState* Find(std::string_view name) const;
    void Evaluate();

    std::string current;
    float time = 0.0f;
    int playCount = 0;
    bool settled = false;  // Settle put it at rest; the next Play or Advance moves it again
    AnimPose pose;
    std::vector<std::pair<std::string, bool>> bools;
};

// Dissolve: a picture eaten away by a noise threshold. Factor 0 shows it whole, 1 shows
// nothing; Play runs the factor to 1 over Duration seconds of frame time.
class Dissolve : public Component {
public:
    float Factor = 0.0f;
    float Duration = 0.6f;                              // seconds
    Color EdgeColor = Color::FromRGBA8(255, 214, 102);  // the glowing rim at the threshold

    void Play() { playing = true; }
    void SetFactor(float factor)
    {
        Factor = factor;
        playing = false;
    }
    bool IsPlaying() const { return playing; }
    void Advance(float seconds);  // called by the engine
    void Settle();                // reduced motion: a playing dissolve ends at once

private:
    bool playing = false;
};

}  // namespace engine
