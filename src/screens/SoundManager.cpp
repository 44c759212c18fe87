/*
 * Routes static play and volume calls to whichever manager currently sits in Instance. They fetch
 * it through Reach, which logs and yields null when there is none, so a call made too early is
 * dropped or reads 0. The play calls then meet in the three-argument PlaySound, which tells music
 * from effects by comparing the target with musicAudio. OnCreate must run first, since it creates
 * both sources.
 */
#include "screens/SoundManager.h"

#include <string>

#include "platform/Log.h"
#include "platform/Node.h"

namespace velkaro {

using engine::AudioSource;
using engine::SoundClip;

void SoundManager::OnCreate()
{
    Instance = this;
    musicAudio = &GetNode().Add<AudioSource>();
    musicAudio->Channel().SetLoop(true);
    musicAudio->Channel().SetVolume(0.5f);
    soundFx = &GetNode().Add<AudioSource>();  // channel defaults: volume 1.0, not looping
}

// A newer manager may already have taken over Instance; the comparison leaves that one reachable.
void SoundManager::OnDestroy()
{
    // A destroyed manager must not be reached through a dangling Instance.
    if (Instance == this) Instance = nullptr;
}

SoundManager* SoundManager::Reach(const char* operation)
{
    if (!Instance)
        engine::Log::Error(std::string("SoundManager.") + operation + " called before a sound manager exists");
    return Instance;
}

// ---- playing -------------------------------------------------------------------------------

void SoundManager::PlaySound(const SoundClip& clip, AudioSource* audioOut)
{
    PlaySound(clip, audioOut, 1.0f);
}

// With the effects channel at 0.5, a volume of 0.8 gives a scale of 0.4, which the channel turns
// into 0.2. A null clip or a missing source ends the call silently.
void SoundManager::PlaySound(const SoundClip& clip, AudioSource* audioOut, float volume)
{
    if (!clip || !audioOut) return;
    engine::AudioChannel& channel = audioOut->Channel();
    // Asking for the music that is already playing restarts it, since the clip is assigned and
    // played without comparing it with the current one.
    if (audioOut == musicAudio) {
        channel.SetClip(clip);
        channel.Play();  // from the clip's beginning; it loops until another clip is assigned
        return;
    }
    // The scale is the effects channel's volume, which the channel applies once more: v * v.
    channel.PlayOneShot(clip, soundFx->Channel().Volume() * volume);
}

void SoundManager::PlaySfx(const SoundClip& clip)
{
    if (SoundManager* m = Reach("PlaySfx")) m->PlaySound(clip, m->soundFx);
}

void SoundManager::PlaySfx(const SoundClip& clip, float volume)
{
    if (SoundManager* m = Reach("PlaySfx")) m->PlaySound(clip, m->soundFx, volume);
}

void SoundManager::PlayMusic(const SoundClip& clip)
{
    if (SoundManager* m = Reach("PlayMusic")) m->PlaySound(clip, m->musicAudio);
}

void SoundManager::PlayMusic(const SoundClip& clip, float volume)
{
    if (SoundManager* m = Reach("PlayMusic")) m->PlaySound(clip, m->musicAudio, volume);
}

void SoundManager::PlayClickSound()
{
    if (SoundManager* m = Reach("PlayClickSound")) m->PlaySound(m->ClickSound, m->soundFx);
}

// ---- volumes -------------------------------------------------------------------------------

float SoundManager::MusicVolume()
{
    // Zero can mean a silent channel or no manager; only the log tells them apart.
    SoundManager* m = Reach("MusicVolume");
    return m ? m->musicAudio->Channel().Volume() : 0.0f;
}

void SoundManager::SetMusicVolume(float volume)
{
    if (SoundManager* m = Reach("MusicVolume")) m->musicAudio->Channel().SetVolume(volume);
}

float SoundManager::SoundVolume()
{
    SoundManager* m = Reach("SoundVolume");
    return m ? m->soundFx->Channel().Volume() : 0.0f;
}

void SoundManager::SetSoundVolume(float volume)
{
    if (SoundManager* m = Reach("SoundVolume")) m->soundFx->Channel().SetVolume(volume);
}

}  // namespace velkaro
