/*
 * Plays the game's sounds by mixing voices into one SDL audio device. SDL calls Fill on its own
 * thread whenever it needs samples, and Fill only runs the mixer; the game's side reaches the same
 * mixer through the channels. A clip is converted to the device's rate and channel count the first
 * time it is played, and the result is kept in frames_ for later plays. When no device opens, or
 * no voice is free, silent channels take over, so callers get a usable object either way.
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
    // Swaps the file descriptor rather than the stream, because the libraries write to descriptor
    // 2 directly. That affects the whole process, so an instance should live only around the calls
    // it quiets. The flush sends earlier text to the real stderr first.
    QuietStderr()
    {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && devNull >= 0) ::dup2(devNull, STDERR_FILENO);
        // Descriptor 2 is a duplicate by now and stays open without this one.
        if (devNull >= 0) ::close(devNull);
    }
    ~QuietStderr()
    {
        // Without a saved copy nothing was redirected, so there is nothing to put back.
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

// Owns one mixer voice from creation to destruction and refers to its device, so it must go before
// the device does. Clip, loop and volume live here and reach the mixer when Play is called.
class MixerChannel : public AudioChannel {
public:
    MixerChannel(MixerAudio& device, int voice) : device_(device), voice_(voice) {}
    ~MixerChannel() override { device_.Mixer().Release(voice_); }
    void SetVolume(float volume) override
    {
        volume_ = std::clamp(volume, 0.0f, 1.0f);
        device_.Mixer().SetGain(voice_, volume_);  // a clip that plays follows at once
    }
    float Volume() const override { return volume_; }
    // Read by the next Play; a clip already sounding keeps the loop setting it started with.
    void SetLoop(bool loop) override { loop_ = loop; }
    bool Loop() const override { return loop_; }
    void SetClip(SoundClip clip) override
    {
        // The old clip must not sound on under the new one, which starts only with Play.
        device_.Mixer().Stop(voice_);
        clip_ = std::move(clip);
    }
    const SoundClip& Clip() const override { return clip_; }
    void Play() override
    {
        // Without a clip, or with one that cannot be converted, there are no frames and the voice
        // is left as it was.
        if (VoiceMixer::Frames frames = device_.FramesFor(clip_)) device_.Mixer().Play(voice_, frames, loop_, volume_);
    }
    void Stop() override { device_.Mixer().Stop(voice_); }
    bool IsPlaying() const override { return clip_ && device_.Mixer().IsPlaying(voice_); }
    void PlayOneShot(const SoundClip& clip, float volumeScale) override
    {
        // No voice number is passed, so a one-shot does not replace the channel's own clip. Gains
        // multiply: volume 0.5 with scale 0.5 plays at 0.25.
        if (VoiceMixer::Frames frames = device_.FramesFor(clip))
            device_.Mixer().PlayOneShot(frames, volume_ * std::clamp(volumeScale, 0.0f, 1.0f));
    }

private:
    MixerAudio& device_;
    int voice_;
    float volume_ = 1.0f;
    bool loop_ = false;
    SoundClip clip_;
};
}  // namespace

// ---- opening and closing -------------------------------------------------------------------

std::unique_ptr<AudioDevice> MixerAudio::Open(const MonotonicClock& clock)
{
    // Kept outside the inner block so that the reason is logged after stderr has been given back.
    std::string failure;
    std::unique_ptr<MixerAudio> audio;
    {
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
            audio->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (audio->device_ == 0) {
                // Read before the reset, whose destructor calls SDL again and could change the
                // error text.
                failure = SDL_GetError();
                audio.reset();
            }
        }
    }
    if (!audio) {
        Log::Info("No sound device (" + failure + "); the game plays silently");
        return std::make_unique<SilentAudio>(clock);
    }
    // SDL opens devices paused, so the callback starts only here, once the object is complete.
    SDL_PauseAudioDevice(audio->device_, 0);
    return audio;
}

MixerAudio::MixerAudio(const MonotonicClock& clock) : overflow_(clock) {}

MixerAudio::~MixerAudio()
{
    // After a failed open this sits inside the one in Open: it saves and restores /dev/null, and
    // the outer one brings back the real stderr.
    QuietStderr quiet;
    // Must come before the members are destroyed, as the callback mixes from mixer_.
    if (device_ != 0) SDL_CloseAudioDevice(device_);  // the callback has returned for good after this
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::Fill(void* self, uint8_t* stream, int bytes)
{
    // A frame is one float per output channel, so a request for 1024 frames arrives as 1024 * 4 *
    // OutputChannels bytes.
    const size_t frames = static_cast<size_t>(bytes) / (sizeof(float) * VoiceMixer::OutputChannels);
    static_cast<MixerAudio*>(self)->mixer_.Mix(reinterpret_cast<float*>(stream), frames);
}

// ---- channels ------------------------------------------------------------------------------

std::unique_ptr<AudioChannel> MixerAudio::CreateChannel()
{
    const int voice = mixer_.Claim();
    // A negative number means that no voice is free; the caller then gets a silent channel, and
    // the error is logged the first time only.
    if (voice >= 0) return std::make_unique<MixerChannel>(*this, voice);
    if (!overflowLogged_) {
        Log::Error("Every sound channel is taken (" + std::to_string(ReservedVoices) + "); a new one stays silent");
        overflowLogged_ = true;
    }
    return overflow_.CreateChannel();
}

void MixerAudio::SetMasterVolume(float volume)
{
    master_ = std::clamp(volume, 0.0f, 1.0f);
    mixer_.SetMaster(master_);
}

// ---- clips ---------------------------------------------------------------------------------

VoiceMixer::Frames MixerAudio::DeviceFrames(const AudioClip& clip, int rate, std::string& error)
{
    // Leaves error empty, which tells FramesFor that there is nothing to play and nothing to
    // report.
    if (clip.Samples.empty() || clip.SampleRate <= 0) return nullptr;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, clip.SampleRate, AUDIO_F32SYS, VoiceMixer::OutputChannels, rate) < 0) {
        error = SDL_GetError();
        return nullptr;
    }
    const size_t bytes = clip.Samples.size() * sizeof(float);
    // SDL converts in place and may need len_mult times the source size on the way: 1000 samples
    // with a factor of 4 need 4000 floats. A smaller buffer would be overrun.
    std::vector<float> buffer(clip.Samples.size() * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(buffer.data(), clip.Samples.data(), bytes);
    cvt.buf = reinterpret_cast<Uint8*>(buffer.data());
    cvt.len = static_cast<int>(bytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // len_cvt is the byte count after conversion; when none was needed it is not the one to use,
    // and the source length holds.
    const size_t converted = static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len) / sizeof(float);
    // Drops a partial frame at the end, since the mixer counts in whole frames; with two channels,
    // 2001 floats would become 2000.
    buffer.resize(converted - converted % VoiceMixer::OutputChannels);
    return std::make_shared<const std::vector<float>>(std::move(buffer));
}

VoiceMixer::Frames MixerAudio::FramesFor(const SoundClip& clip)
{
    if (!clip) return nullptr;
    if (auto it = frames_.find(clip.get()); it != frames_.end()) return it->second.Frames;
    std::string error;
    VoiceMixer::Frames frames = DeviceFrames(*clip, Rate, error);
    if (!frames) {
        if (!error.empty()) Log::Error("The sound \"" + clip->Name + "\" cannot be converted: " + error);
        return nullptr;
    }
    // The key is the clip's address, so the entry holds the clip as well: while it is kept alive,
    // no other clip can take that address and be given these frames.
    frames_.emplace(clip.get(), Converted{clip, frames});
    return frames;
}

}  // namespace engine
