/*
 * Stands in for the sound device while the real one is opened on a worker thread. Channels handed
 * to the game are wrappers listed in channels_, each forwarding to an inner channel of the device
 * in use, so Poll can swap that inner channel without the game noticing. The worker only runs the
 * opener and hands its result over through the future; the list and the devices are changed by the
 * calling thread alone, which is why they need no lock.
 */
#include "platform/desktop/sdl/LateAudio.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <exception>
#include <string>

#include "platform/Log.h"
#include "platform/desktop/sdl/SilentAudio.h"

namespace engine {

// A channel of the game's that plays on whichever device is in use, and moves when it changes.
class LateAudio::Channel : public AudioChannel {
public:
    Channel(LateAudio& owner, std::unique_ptr<AudioChannel> inner) : owner_(&owner), inner_(std::move(inner))
    {
        // The list holds this object's address, so the destructor has to take it out again before
        // Poll walks the list.
        owner_->channels_.push_back(this);
    }
    ~Channel() override
    {
        if (owner_) std::erase(owner_->channels_, this);
    }

    void MoveTo(AudioDevice& device)
    {
        // Settings go over before Play, since a channel needs its clip and loop by then. The old
        // channel is replaced last because its state is read up to that point.
        std::unique_ptr<AudioChannel> next = device.CreateChannel();
        next->SetVolume(inner_->Volume());
        next->SetLoop(inner_->Loop());
        next->SetClip(inner_->Clip());
        if (inner_->IsPlaying()) next->Play();
        inner_ = std::move(next);
    }
    void Orphan() { owner_ = nullptr; }

    void SetVolume(float volume) override { inner_->SetVolume(volume); }
    float Volume() const override { return inner_->Volume(); }
    void SetLoop(bool loop) override { inner_->SetLoop(loop); }
    bool Loop() const override { return inner_->Loop(); }
    void SetClip(SoundClip clip) override { inner_->SetClip(std::move(clip)); }
    const SoundClip& Clip() const override { return inner_->Clip(); }
    void Play() override { inner_->Play(); }
    void Stop() override { inner_->Stop(); }
    bool IsPlaying() const override { return inner_->IsPlaying(); }
    void PlayOneShot(const SoundClip& clip, float volumeScale) override { inner_->PlayOneShot(clip, volumeScale); }

private:
    LateAudio* owner_;  // null once the device is gone (it should not be: channels go first)
    std::unique_ptr<AudioChannel> inner_;
};

LateAudio::LateAudio(const MonotonicClock& clock, Opener open)
    : silent_(std::make_unique<SilentAudio>(clock)), open_(std::move(open))
{
}

LateAudio::~LateAudio()
{
    assert(channels_.empty() && "every channel goes before the audio device");
    // Matters where assert is compiled out: a channel that outlives the device must not reach into
    // the destroyed list.
    for (Channel* c : channels_) c->Orphan();
    if (opening_.valid()) {
        try {
            opening_.get();  // a device opened too late for the run is closed here, on this thread
        } catch (...) {
        }
    }
}

void LateAudio::Start()
{
    if (opening_.valid() || real_ || !open_) return;
    // The async policy is required: a deferred task would run only inside get(), and Poll, which
    // waits for the ready state, would never see it finish.
    opening_ = std::async(std::launch::async, std::move(open_));
}

bool LateAudio::Poll()
{
    if (real_) return true;
    // A wait of zero seconds only asks for the state, so the frame is not held up.
    if (!opening_.valid() || opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    std::unique_ptr<AudioDevice> device;
    try {
        // Rethrows what the opener threw, and leaves opening_ invalid, so the outcome is taken
        // exactly once.
        device = opening_.get();
    } catch (const std::exception& e) {
        Log::Error(std::string("The sound device could not be opened: ") + e.what() + "; the game plays silently");
    }
    if (!device) return false;  // stays on the silent device for good
    // Changes made so far went to the silent device; they are carried over before any channel
    // starts to sound on the new one.
    device->SetMasterVolume(silent_->MasterVolume());
    for (Channel* c : channels_) c->MoveTo(*device);
    real_ = std::move(device);
    return true;
}

std::unique_ptr<AudioChannel> LateAudio::CreateChannel()
{
    // The inner channel comes from the device in use now; if that is the silent one, Poll moves it
    // later.
    return std::make_unique<Channel>(*this, Current().CreateChannel());
}

void LateAudio::SetMasterVolume(float volume)
{
    // The silent device is kept in step too, since Poll reads the volume to carry over from it.
    silent_->SetMasterVolume(volume);
    if (real_) real_->SetMasterVolume(volume);
}

float LateAudio::MasterVolume() const
{
    return real_ ? real_->MasterVolume() : silent_->MasterVolume();
}

}  // namespace engine
