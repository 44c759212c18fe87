/*
 * Plays the game's sounds through one SDL device whose callback pulls mixed frames from a
 * VoiceMixer. Open starts SDL's audio and the device, or returns a silent device if either fails.
 * Each channel holds one reserved voice of the mixer and gives it back when destroyed, so channels
 * must go before the device they refer to. On Play a clip is converted to the device's format,
 * cached, and handed to the mixer as shared frames; SDL's audio thread then reaches the mixer
 * through Fill.
 */
#include "platform/desktop/sdl/MixerAudio.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/Log.h"

namespace engine {

namespace {
// ALSA and PulseAudio write their own complaints to stderr when there is no device; the one
// line the game logs says everything the player needs.
class QuietStderr {
public:
    // Works on the file descriptor, not the stream, so that output from C libraries is caught too.
    // It applies to the whole process for as long as the object lives.
    QuietStderr()
    {
        // Text already buffered goes out to the real stderr before the switch.
        std::fflush(stderr);
        saved = ::dup(STDERR_FILENO);
        const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // If either descriptor could not be had, stderr is left as it was.
        if (saved >= 0 && devNull >= 0) ::dup2(devNull, STDERR_FILENO);
        if (devNull >= 0) ::close(devNull);
    }
    ~QuietStderr()
    {
        if (saved < 0) return;
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved = -1;
};

class MixerChannel : public AudioChannel {
public:
    MixerChannel(MixerAudio& device, int voice) : theDevice(device), theVoice(voice) {}
    ~MixerChannel() override { theDevice.Mixer().Release(theVoice); }
    void SetVolume(float volume) override
    {
        // Kept here as well as in the mixer, because Play and PlayOneShot pass it on: a one-shot
        // at scale 0.5 on a channel at 0.5 plays at 0.25.
        theVolume = std::clamp(volume, 0.0f, 1.0f);
        theDevice.Mixer().SetGain(theVoice, theVolume);  // a clip that plays follows at once
    }
    float Volume() const override { return theVolume; }
    // Only stored; the mixer is told at the next Play.
    void SetLoop(bool loop) override { isLoop = loop; }
    bool Loop() const override { return isLoop; }
    void SetClip(SoundClip clip) override
    {
        // The voice stops before the clip changes, so IsPlaying does not answer for the old sound
        // once Clip() returns the new one.
        theDevice.Mixer().Stop(theVoice);
        theClip = std::move(clip);
    }
    const SoundClip& Clip() const override { return theClip; }
    void Play() override
    {
        if (VoiceMixer::Frames frames = theDevice.FramesFor(theClip))
            theDevice.Mixer().Play(theVoice, frames, isLoop, theVolume);
    }
    void Stop() override { theDevice.Mixer().Stop(theVoice); }
    bool IsPlaying() const override { return theClip && theDevice.Mixer().IsPlaying(theVoice); }
    void PlayOneShot(const SoundClip& clip, float volumeScale) override
    {
        if (VoiceMixer::Frames frames = theDevice.FramesFor(clip))
            theDevice.Mixer().PlayOneShot(frames, theVolume * std::clamp(volumeScale, 0.0f, 1.0f));
    }

private:
    MixerAudio& theDevice;
    int theVoice;
    float theVolume = 1.0f;
    bool isLoop = false;
    SoundClip theClip;
};
}  // namespace

// ---- opening and closing -------------------------------------------------------------------

std::unique_ptr<AudioDevice> MixerAudio::Open(const MonotonicClock& clock)
{
    std::string failure;
    std::unique_ptr<MixerAudio> audio;
    {
        // Confined to this block so that stderr is restored before the outcome is logged below.
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure = SDL_GetError();
        } else {
            audio.reset(new MixerAudio(clock));  // from here on its destructor quits the subsystem
            // Exactly this format: SDL converts to the hardware's, so the mixer's frames never change.
            SDL_AudioSpec want{};
            want.freq = Rate;
            want.format = AUDIO_F32SYS;
            want.channels = VoiceMixer::OutputChannels;
            want.samples = 1024;
            want.callback = &MixerAudio::Fill;
            want.userdata = audio.get();
            SDL_AudioSpec have{};
            audio->theDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (audio->theDevice == 0) {
                // The message is copied before the reset, because the destructor calls SDL again
                // and could replace it. That destructor nests a second QuietStderr, which restores
                // the outer one's /dev/null.
                failure = SDL_GetError();
                audio.reset();
            }
        }
    }
    if (!audio) {
        Log::Info("No sound device (" + failure + "); the game plays silently");
        return std::make_unique<SilentAudio>(clock);
    }
    // SDL opens a device paused, so the callback begins to pull frames only here, when the object
    // is complete.
    SDL_PauseAudioDevice(audio->theDevice, 0);
    return audio;
}

MixerAudio::MixerAudio(const MonotonicClock& clock) : overflow(clock) {}

MixerAudio::~MixerAudio()
{
    QuietStderr quiet;
    // Closed before the members are destroyed, since the callback uses the mixer. Quitting the
    // subsystem then balances the SDL_InitSubSystem in Open.
    if (theDevice != 0) SDL_CloseAudioDevice(theDevice);  // the callback has returned for good after this
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::Fill(void* self, uint8_t* stream, int bytes)
{
    // SDL counts in bytes and the mixer in frames, one float per output channel. With two channels
    // a frame is 8 bytes, so 8192 bytes would be 1024 frames.
    const size_t frames = static_cast<size_t>(bytes) / (sizeof(float) * VoiceMixer::OutputChannels);
    static_cast<MixerAudio*>(self)->mixer.Mix(reinterpret_cast<float*>(stream), frames);
}

// ---- channels ------------------------------------------------------------------------------

std::unique_ptr<AudioChannel> MixerAudio::CreateChannel()
{
    const int voice = mixer.Claim();
    // A negative voice means none is free. The caller still gets a working channel, from the
    // silent overflow device, and the error is logged only the first time.
    if (voice >= 0) return std::make_unique<MixerChannel>(*this, voice);
    if (!overflowLogged) {
        Log::Error("Every sound channel is taken (" + std::to_string(ReservedVoices) + "); a new one stays silent");
        overflowLogged = true;
    }
    return overflow.CreateChannel();
}

void MixerAudio::SetMasterVolume(float volume)
{
    master = std::clamp(volume, 0.0f, 1.0f);
    mixer.SetMaster(master);
}

// ---- clips ---------------------------------------------------------------------------------

VoiceMixer::Frames MixerAudio::DeviceFrames(const AudioClip& clip, int rate, std::string& error)
{
    // An empty clip returns null with no error text, which FramesFor takes as nothing to log.
    if (clip.Samples.empty() || clip.SampleRate <= 0) return nullptr;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, clip.SampleRate, AUDIO_F32SYS, VoiceMixer::OutputChannels, rate) < 0) {
        error = SDL_GetError();
        return nullptr;
    }
    const size_t bytes = clip.Samples.size() * sizeof(float);
    // SDL converts in place, so the buffer needs len_mult times the input. For 1000 samples and a
    // len_mult of 4 it holds 4000 floats, while cvt.len stays at the 4000 bytes of real input.
    std::vector<float> buffer(clip.Samples.size() * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(buffer.data(), clip.Samples.data(), bytes);
    cvt.buf = reinterpret_cast<Uint8*>(buffer.data());
    cvt.len = static_cast<int>(bytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // len_cvt is only filled in by a conversion, so when none was needed the input length counts
    // instead.
    const size_t converted = static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len) / sizeof(float);
    // Cuts a trailing partial frame: with two channels, 2001 floats become 2000.
    buffer.resize(converted - converted % VoiceMixer::OutputChannels);
    return std::make_shared<const std::vector<float>>(std::move(buffer));
}

VoiceMixer::Frames MixerAudio::FramesFor(const SoundClip& clip)
{
    if (!clip) return nullptr;
    // Looked up by the clip's address, not its contents, so a clip is converted at its first play
    // and later plays share the same frames. Failures are not stored, so a clip that could not be
    // converted is tried again next time.
    if (auto it = theFrames.find(clip.get()); it != theFrames.end()) return it->second.Frames;
    std::string error;
    VoiceMixer::Frames frames = DeviceFrames(*clip, Rate, error);
    if (!frames) {
        if (!error.empty()) Log::Error("The sound \"" + clip->Name + "\" cannot be converted: " + error);
        return nullptr;
    }
    theFrames.emplace(clip.get(), Converted{clip, frames});
    return frames;
}

}  // namespace engine
