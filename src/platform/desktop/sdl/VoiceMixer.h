// VoiceMixer: the game's sounds mixed into the audio device's stream. A fixed set of voices,
// each playing one clip (already in the device's frames: interleaved stereo floats at its rate)
// at its own gain times the master volume. The first `reserved` voices belong to channels, one
// each, for their assigned clip; the rest are a pool that one-shots share, so they overlap (a
// one-shot with no free voice takes the oldest).
//
// Nothing clicks: a voice starts at its clip's first sample at full gain (the clips fade in
// themselves), and every later change of gain, a stop included, is a ramp of at most RampFrames.
// A stopped channel's tail fades out on a free pool voice, so the channel can start again at
// once. A voice whose gain is steady sounds its clip times its gain, sample for sample;
// SDL_MixAudioFormat sums the voices; the sum is clamped to full scale.
//
// Thread-safe: the main thread calls everything but Mix(), which the audio thread calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class VoiceMixer {
public:
    using Frames = std::shared_ptr<const std::vector<float>>;  // interleaved stereo, device rate
    static constexpr int OutputChannels = 2;
    static constexpr int RampFrames = 256;  // a full-scale gain change: ~6 ms at 44.1 kHz

    VoiceMixer(int reserved, int pool);

    // ---- channels' voices (main thread) ------------------------------------------------------
    int Claim();              // a reserved voice of its own, or -1 when every one is taken
    void Release(int voice);  // stops it (fading) and gives it back
    void Play(int voice, Frames frames, bool loop, float gain);  // from the first frame; empty: nothing
    void SetGain(int voice, float gain);                         // 0..1, a clip sounding follows
    void Stop(int voice);
    bool IsPlaying(int voice) const;  // false once stopped or past the end of a clip that does not loop

    void PlayOneShot(Frames frames, float gain);  // on the pool
    void SetMaster(float volume);                 // 0..1, scales every voice

    // ---- the audio thread ------------------------------------------------------------------
    void Mix(float* out, size_t frames);  // writes `frames` stereo frames (silence when idle)

private:
    struct Voice {
        Frames Pcm;       // null: idle
        size_t Next = 0;  // the next frame to play
        bool Loop = false;
        bool Stopping = false;  // fading to silence, then idle
        float Gain = 1.0f;      // as asked, before the master volume
        float Current = 1.0f;   // the gain applied now, moving towards Target()
        uint64_t Started = 0;   // start order, to find the oldest one-shot
    };
    float Target(const Voice& v) const { return v.Stopping ? 0.0f : v.Gain * master; }
    bool Valid(int voice) const { return voice >= 0 && voice < theReserved; }
    Voice* FreePoolVoice();
    void FadeOut(Voice& v);  // a reserved voice goes idle; its tail fades on a free pool voice (cut if none)
    void Start(Voice& v, Frames frames, bool loop, float gain);
    void MixVoice(Voice& v, float* out, size_t frames);

    mutable std::mutex mutex;
    int theReserved;
    std::vector<Voice> voices;   // reserved first, then the pool
    std::vector<bool> claimed;   // of the reserved voices
    std::vector<float> scratch;  // one voice's frames at their gain, before they are summed
    float master = 1.0f;
    uint64_t serial = 0;
};

}  // namespace engine
