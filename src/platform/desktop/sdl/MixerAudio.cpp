#include "platform/desktop/sdl/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/Log.h"
#include "platform/desktop/sdl/SilentAudio.h"

namespace engine {

namespace {
// ALSA and PulseAudio write their own complaints to stderr when there is no device; the one
// line the game logs says everything the player needs.
class QuietStderr {
public:
    QuietStderr()
    {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && devNull >= 0) ::dup2(devNull, STDERR_FILENO);
        if (devNull >= 0) ::close(devNull);
    }
    ~QuietStderr()
    {
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

int ToMixVolume(float v)
{
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

class MixerChannel : public AudioChannel {
public:
    explicit MixerChannel(MixerAudio& device) : device_(device), channel_(device.ClaimChannel()) {}
    ~MixerChannel() override
    {
        Mix_HaltChannel(channel_);
        device_.ReleaseChannel(channel_);
    }
    void SetVolume(float volume) override
    {
        volume_ = std::clamp(volume, 0.0f, 1.0f);
        Mix_Volume(channel_, ToMixVolume(volume_));  // a clip that plays follows at once
    }
    float Volume() const override { return volume_; }
    void SetLoop(bool loop) override { loop_ = loop; }
    bool Loop() const override { return loop_; }
    void SetClip(SoundClip clip) override
    {
        Mix_HaltChannel(channel_);
        clip_ = std::move(clip);
    }
    const SoundClip& Clip() const override { return clip_; }
    void Play() override
    {
        Mix_Chunk* chunk = device_.ChunkFor(clip_);
        if (!chunk) return;
        Mix_Volume(channel_, ToMixVolume(volume_));
        if (Mix_PlayChannel(channel_, chunk, loop_ ? -1 : 0) < 0)
            Log::Error(std::string("A sound could not play: ") + Mix_GetError());
    }
    void Stop() override { Mix_HaltChannel(channel_); }
    bool IsPlaying() const override { return clip_ && Mix_Playing(channel_) != 0; }
    void PlayOneShot(const SoundClip& clip, float volumeScale) override
    {
        Mix_Chunk* chunk = device_.ChunkFor(clip);
        if (!chunk) return;
        const int ch = device_.OneShotChannel();
        if (ch < 0) return;
        Mix_Volume(ch, ToMixVolume(volume_ * volumeScale));
        if (Mix_PlayChannel(ch, chunk, 0) < 0) Log::Error(std::string("A sound could not play: ") + Mix_GetError());
    }

private:
    MixerAudio& device_;
    int channel_;
    float volume_ = 1.0f;
    bool loop_ = false;
    SoundClip clip_;
};

constexpr int OneShotGroup = 1;
}  // namespace

// ---- opening and closing -------------------------------------------------------------------

std::unique_ptr<AudioDevice> MixerAudio::Open(const MonotonicClock& clock)
{
    std::string failure;
    {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure = SDL_GetError();
        } else if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            failure = Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    if (!failure.empty()) {
        Log::Info("No sound device (" + failure + "); the game plays silently");
        return std::make_unique<SilentAudio>(clock);
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    return std::unique_ptr<AudioDevice>(new MixerAudio(frequency, format, channels));
}

MixerAudio::MixerAudio(int frequency, uint16_t format, int channels)
    : frequency_(frequency), format_(format), outputChannels_(channels)
{
    Layout();
}

MixerAudio::~MixerAudio()
{
    QuietStderr quiet;
    Mix_HaltChannel(-1);
    for (auto& [clip, c] : chunks_) Mix_FreeChunk(c.Chunk);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// ---- channels ------------------------------------------------------------------------------

void MixerAudio::Layout()
{
    const int reserved = static_cast<int>(claimed_.size());
    Mix_AllocateChannels(reserved + PoolSize);
    Mix_ReserveChannels(reserved);
    Mix_GroupChannels(0, reserved - 1, -1);
    Mix_GroupChannels(reserved, reserved + PoolSize - 1, OneShotGroup);
}

std::unique_ptr<AudioChannel> MixerAudio::CreateChannel()
{
    return std::make_unique<MixerChannel>(*this);
}

int MixerAudio::ClaimChannel()
{
    for (size_t i = 0; i < claimed_.size(); ++i) {
        if (!claimed_[i]) {
            claimed_[i] = true;
            return static_cast<int>(i);
        }
    }
    // A new reserved channel takes the first pooled one; a one-shot playing there just ends.
    claimed_.push_back(true);
    const int channel = static_cast<int>(claimed_.size()) - 1;
    Mix_HaltChannel(channel);
    Layout();
    return channel;
}

void MixerAudio::ReleaseChannel(int channel)
{
    if (channel >= 0 && channel < static_cast<int>(claimed_.size())) claimed_[static_cast<size_t>(channel)] = false;
}

int MixerAudio::OneShotChannel()
{
    int ch = Mix_GroupAvailable(OneShotGroup);
    if (ch < 0) {
        ch = Mix_GroupOldest(OneShotGroup);
        if (ch >= 0) Mix_HaltChannel(ch);
    }
    return ch;
}

void MixerAudio::SetMasterVolume(float volume)
{
    master_ = std::clamp(volume, 0.0f, 1.0f);
    Mix_MasterVolume(ToMixVolume(master_));
}

// ---- clips ---------------------------------------------------------------------------------

Mix_Chunk* MixerAudio::ChunkFor(const SoundClip& clip)
{
    if (!clip || clip->Samples.empty() || clip->SampleRate <= 0) return nullptr;
    if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second.Chunk;

    // Mono float samples to the device's own format, rate and channel count.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, clip->SampleRate, format_, static_cast<Uint8>(outputChannels_),
                          frequency_) < 0) {
        Log::Error("The sound \"" + clip->Name + "\" cannot be converted: " + SDL_GetError());
        return nullptr;
    }
    const size_t bytes = clip->Samples.size() * sizeof(float);
    Converted c;
    c.Clip = clip;
    c.Buffer.resize(bytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(c.Buffer.data(), clip->Samples.data(), bytes);
    cvt.buf = c.Buffer.data();
    cvt.len = static_cast<int>(bytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        Log::Error("The sound \"" + clip->Name + "\" cannot be converted: " + SDL_GetError());
        return nullptr;
    }
    const int length = cvt.needed ? cvt.len_cvt : cvt.len;
    c.Chunk = Mix_QuickLoad_RAW(c.Buffer.data(), static_cast<Uint32>(length));
    if (!c.Chunk) {
        Log::Error("The sound \"" + clip->Name + "\" cannot be loaded: " + Mix_GetError());
        return nullptr;
    }
    Mix_Chunk* chunk = c.Chunk;
    chunks_.emplace(clip.get(), std::move(c));
    return chunk;
}

}  // namespace engine
