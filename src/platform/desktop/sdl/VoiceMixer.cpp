/*
 * Mixes a fixed array of voices into the caller's buffer. The control calls only change voice
 * state under the mutex; Mix() walks the voices under the same mutex, moves each one's gain
 * towards its target and adds its samples to the output. A null Pcm marks a voice as idle, so a
 * voice is ended by resetting it whole. The private helpers that touch voices take no lock
 * themselves: their callers must hold it.
 */
#include "platform/desktop/sdl/VoiceMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {
constexpr size_t ScratchFrames = 512;
constexpr float RampStep = 1.0f / VoiceMixer::RampFrames;

float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// A null clip counts as empty, and a stray last sample is dropped: 5 floats make 2 frames.
size_t FrameCount(const VoiceMixer::Frames& pcm)
{
    return pcm ? pcm->size() / VoiceMixer::OutputChannels : 0;
}
}  // namespace

// theReserved must stay declared before voices and claimed, whose sizes use it. The pool gets at
// least one voice, so the search for the oldest one-shot has an element to return.
VoiceMixer::VoiceMixer(int reserved, int pool)
    : theReserved(std::max(reserved, 0)),
      voices(static_cast<size_t>(theReserved + std::max(pool, 1))),
      claimed(static_cast<size_t>(theReserved), false),
      scratch(ScratchFrames * OutputChannels)
{
}

// ---- channels' voices ----------------------------------------------------------------------

int VoiceMixer::Claim()
{
    std::lock_guard lock(mutex);
    for (int i = 0; i < theReserved; ++i) {
        if (!claimed[static_cast<size_t>(i)]) {
            claimed[static_cast<size_t>(i)] = true;
            return i;
        }
    }
    return -1;
}

void VoiceMixer::Release(int voice)
{
    // Checked before locking: theReserved does not change after construction.
    if (!Valid(voice)) return;
    std::lock_guard lock(mutex);
    FadeOut(voices[static_cast<size_t>(voice)]);
    claimed[static_cast<size_t>(voice)] = false;
}

void VoiceMixer::Play(int voice, Frames frames, bool loop, float gain)
{
    if (!Valid(voice)) return;
    std::lock_guard lock(mutex);
    Voice& v = voices[static_cast<size_t>(voice)];
    FadeOut(v);
    if (FrameCount(frames) > 0) Start(v, std::move(frames), loop, gain);
}

void VoiceMixer::SetGain(int voice, float gain)
{
    if (!Valid(voice)) return;
    std::lock_guard lock(mutex);
    // MixVoice ramps towards this. On an idle voice it has no lasting effect, as Start sets the
    // gain anew.
    voices[static_cast<size_t>(voice)].Gain = Clamp01(gain);
}

void VoiceMixer::Stop(int voice)
{
    if (!Valid(voice)) return;
    std::lock_guard lock(mutex);
    FadeOut(voices[static_cast<size_t>(voice)]);
}

bool VoiceMixer::IsPlaying(int voice) const
{
    if (!Valid(voice)) return false;
    std::lock_guard lock(mutex);
    const Voice& v = voices[static_cast<size_t>(voice)];
    return v.Pcm && !v.Stopping;
}

void VoiceMixer::PlayOneShot(Frames frames, float gain)
{
    if (FrameCount(frames) == 0) return;
    std::lock_guard lock(mutex);
    Voice* v = FreePoolVoice();
    // A channel's fading tail also sits in the pool, with its old start number, so it can be the
    // one replaced.
    if (!v) {
        // Every pool voice sounds: the oldest one-shot gives way (the rarest case: two dozen at once).
        v = &*std::min_element(voices.begin() + theReserved, voices.end(),
                               [](const Voice& a, const Voice& b) { return a.Started < b.Started; });
    }
    Start(*v, std::move(frames), false, gain);
}

void VoiceMixer::SetMaster(float volume)
{
    std::lock_guard lock(mutex);
    master = Clamp01(volume);
}

VoiceMixer::Voice* VoiceMixer::FreePoolVoice()
{
    for (auto it = voices.begin() + theReserved; it != voices.end(); ++it)
        if (!it->Pcm) return &*it;
    return nullptr;
}

void VoiceMixer::FadeOut(Voice& v)
{
    if (!v.Pcm) return;
    // The copy keeps the clip, the position and the current gain, so the fade goes on from the
    // very next sample.
    if (Voice* tail = FreePoolVoice()) {
        *tail = v;
        tail->Stopping = true;
    }
    v = Voice{};
}

void VoiceMixer::Start(Voice& v, Frames frames, bool loop, float gain)
{
    v = Voice{};
    v.Pcm = std::move(frames);
    v.Loop = loop;
    v.Gain = Clamp01(gain);
    // Gain 0.5 under master 0.8 starts at 0.4, with no ramp from the default 1.0. Must follow the
    // Gain line, which Target reads.
    v.Current = Target(v);  // the clip's own attack is its fade-in
    v.Started = ++serial;
}

// ---- the audio thread ----------------------------------------------------------------------

void VoiceMixer::Mix(float* out, size_t frames)
{
    std::memset(out, 0, frames * OutputChannels * sizeof(float));
    std::lock_guard lock(mutex);
    for (Voice& v : voices)
        if (v.Pcm) MixVoice(v, out, frames);
    // SDL's float mixing sums without a bound; the device and the hardware want full scale.
    for (size_t i = 0; i < frames * OutputChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void VoiceMixer::MixVoice(Voice& v, float* out, size_t frames)
{
    const size_t length = FrameCount(v.Pcm);
    size_t done = 0;
    while (done < frames && v.Pcm) {
        // A pass ends at the request's end, the clip's end or a full scratch buffer. For 1024
        // frames of a looping 700-frame clip the passes are 512, 188 and, from the start again,
        // 324.
        const size_t n = std::min({frames - done, length - v.Next, ScratchFrames});
        const float* source = v.Pcm->data() + v.Next * OutputChannels;
        const float target = Target(v);
        size_t made = 0;
        for (; made < n; ++made) {
            // The min and max stop the ramp exactly on the target: from 1.0 to 0.5 takes 128 steps
            // of 1/256.
            if (v.Current < target)
                v.Current = std::min(v.Current + RampStep, target);
            else if (v.Current > target)
                v.Current = std::max(v.Current - RampStep, target);
            for (int c = 0; c < OutputChannels; ++c)
                scratch[made * OutputChannels + c] = source[made * OutputChannels + c] * v.Current;
            if (v.Stopping && v.Current <= 0.0f) {
                // Counts the frame that reached zero, since the break skips the loop's own
                // increment.
                ++made;
                break;
            }
        }
        SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out + done * OutputChannels),
                           reinterpret_cast<const Uint8*>(scratch.data()), AUDIO_F32SYS,
                           static_cast<Uint32>(made * OutputChannels * sizeof(float)), SDL_MIX_MAXVOLUME);
        done += made;
        v.Next += made;
        // The reset lets go of the clip and ends the while loop through the null Pcm.
        if (v.Stopping && v.Current <= 0.0f)
            v = Voice{};
        else if (v.Next >= length) {
            if (v.Loop)
                v.Next = 0;
            else
                v = Voice{};
        }
    }
}

}  // namespace engine
