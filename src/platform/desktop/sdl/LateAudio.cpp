/*
 * Wraps two sound devices behind one: a silent one that serves from construction, and a real one
 * that a worker opens. Every channel handed out is a wrapper registered in a shared list, so
 * callers keep the same object when Poll swaps the channel inside it. Start launches the worker,
 * and Poll collects the result without blocking, carries over the master volume, moves the listed
 * channels and only then makes the real device current for new ones.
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
    Channel(LateAudio& owner, std::unique_ptr<AudioChannel> inner) : theOwner(&owner), theInner(std::move(inner))
    {
        theOwner->channels.push_back(this);
    }
    ~Channel() override
    {
        if (theOwner) std::erase(theOwner->channels, this);
    }

    void MoveTo(AudioDevice& device)
    {
        // Volume, loop and clip are set before Play because a channel may read them only when it
        // starts. The old channel is replaced last, since it is the source of all four answers.
        std::unique_ptr<AudioChannel> next = device.CreateChannel();
        next->SetVolume(theInner->Volume());
        next->SetLoop(theInner->Loop());
        next->SetClip(theInner->Clip());
        if (theInner->IsPlaying()) next->Play();
        theInner = std::move(next);
    }
    void Orphan() { theOwner = nullptr; }

    void SetVolume(float volume) override { theInner->SetVolume(volume); }
    float Volume() const override { return theInner->Volume(); }
    void SetLoop(bool loop) override { theInner->SetLoop(loop); }
    bool Loop() const override { return theInner->Loop(); }
    void SetClip(SoundClip clip) override { theInner->SetClip(std::move(clip)); }
    const SoundClip& Clip() const override { return theInner->Clip(); }
    void Play() override { theInner->Play(); }
    void Stop() override { theInner->Stop(); }
    bool IsPlaying() const override { return theInner->IsPlaying(); }
    void PlayOneShot(const SoundClip& clip, float volumeScale) override { theInner->PlayOneShot(clip, volumeScale); }

private:
    LateAudio* theOwner;  // null once the device is gone (it should not be: channels go first)
    std::unique_ptr<AudioChannel> theInner;
};

LateAudio::LateAudio(const MonotonicClock& clock, Opener open)
    : silent(std::make_unique<SilentAudio>(clock)), theOpen(std::move(open))
{
}

LateAudio::~LateAudio()
{
    assert(channels.empty() && "every channel goes before the audio device");
    // Where the assert is compiled out, a channel that outlives the device must not remove itself
    // from a list that is gone.
    for (Channel* c : channels) c->Orphan();
    if (opening.valid()) {
        try {
            opening.get();  // a device opened too late for the run is closed here, on this thread
        } catch (...) {
        }
    }
}

void LateAudio::Start()
{
    if (opening.valid() || real || !theOpen) return;
    // The async policy is stated because a deferred task would never report ready to the
    // zero-length wait in Poll.
    opening = std::async(std::launch::async, std::move(theOpen));
}

bool LateAudio::Poll()
{
    if (real) return true;
    if (!opening.valid() || opening.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    std::unique_ptr<AudioDevice> device;
    try {
        // get() rethrows what the opener threw and leaves the future invalid, so after a failure
        // later Polls return false at the check above.
        device = opening.get();
    } catch (const std::exception& e) {
        Log::Error(std::string("The sound device could not be opened: ") + e.what() + "; the game plays silently");
    }
    if (!device) return false;  // stays on the silent device for good
    // Copied before the channels move, so a clip that restarts on the new device is not heard at
    // the wrong loudness.
    device->SetMasterVolume(silent->MasterVolume());
    for (Channel* c : channels) c->MoveTo(*device);
    real = std::move(device);
    return true;
}

std::unique_ptr<AudioChannel> LateAudio::CreateChannel()
{
    return std::make_unique<Channel>(*this, Current().CreateChannel());
}

void LateAudio::SetMasterVolume(float volume)
{
    // The silent device is kept up to date because Poll reads the master volume from it.
    silent->SetMasterVolume(volume);
    if (real) real->SetMasterVolume(volume);
}

float LateAudio::MasterVolume() const
{
    return real ? real->MasterVolume() : silent->MasterVolume();
}

}  // namespace engine
