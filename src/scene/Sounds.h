// Sounds: the game's clips, synthesised here (the game ships no sound files). 44.1 kHz mono.
// Each clip is built on first use and then shared, since effects are played often; the clips
// are immutable, so a caller may keep the pointer as long as it likes.
//
// The palette is a calm board game's: soft mallet and bell tones with a gentle attack and a
// clean fade to silence, never above a peak of 0.9, the click the quietest of all.
#pragma once

#include "platform/services/Audio.h"

namespace velkaro::scene::sounds {

inline constexpr int SampleRate = 44100;

engine::SoundClip Click();           // "SndClick": a soft wooden tap, buttons and keys
engine::SoundClip CoinTick();        // "SndCoinTick": one small bell, each coin counted
engine::SoundClip LevelCompleted();  // "SndLevelCompleted": a rising mallet flourish, ~1.2 s
engine::SoundClip NearlyRight();     // "SndNearlyRight": two soft notes, up a step, unresolved
engine::SoundClip WrongAnswer();     // "SndWrongAnswer": two low soft notes falling
engine::SoundClip CoinsReceived();   // "SndCoinsReceived": a quick sparkle of rising bells

// Builds one clip that is not built yet and returns true, or returns false when every clip is
// built. A start split across tasks (the browser's) builds them one a task before the scene,
// which then finds them ready.
bool BuildNext();
void ResetCache();  // forgets the built clips (launch state); the next use builds them again

}  // namespace velkaro::scene::sounds
