// SoundManager: the one sound player. Every screen plays its effects and the click of buttons
// through the static operations below, which work through `Instance`.
//
// The manager owns two channels, both created on its own node when it is created: the music
// channel (looping, volume 0.5) and the effects channel (volume 1.0). Effects are one-shots on
// the effects channel, so they overlap and never cut each other off. Muting is not done here:
// the sound button sets the master volume, and every sound is still started while it is 0.
#pragma once

#include "platform/AudioSource.h"
#include "platform/Behaviour.h"
#include "platform/services/Audio.h"

namespace velkaro {

class SoundManager : public engine::Behaviour {
public:
    // The manager every static call uses; the last one created wins, null before the scene.
    static inline SoundManager* Instance = nullptr;

    engine::SoundClip ClickSound;  // the click of buttons and keys; null plays nothing

    // Fires `clip` on the effects channel; a null clip does nothing. `volume` scales it further.
    static void PlaySfx(const engine::SoundClip& clip);
    static void PlaySfx(const engine::SoundClip& clip, float volume);
    // Makes `clip` the looping music, started from its beginning; `volume` is ignored there.
    static void PlayMusic(const engine::SoundClip& clip);
    static void PlayMusic(const engine::SoundClip& clip, float volume);
    static void PlayClickSound();

    static float MusicVolume();  // 0..1, the music channel's own volume
    static void SetMusicVolume(float volume);
    static float SoundVolume();  // 0..1, the effects channel's own volume
    static void SetSoundVolume(float volume);

    static void ResetLaunchState() { Instance = nullptr; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    static SoundManager* Reach(const char* operation);  // Instance, or null with a log line
    void PlaySound(const engine::SoundClip& clip, engine::AudioSource* audioOut);
    void PlaySound(const engine::SoundClip& clip, engine::AudioSource* audioOut, float volume);

    engine::AudioSource* musicAudio = nullptr;  // on this node, owned by it
    engine::AudioSource* soundFx = nullptr;     // on this node, owned by it
};

}  // namespace velkaro
