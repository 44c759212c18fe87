/*
 * Opens the sound channel when the component is created, so Channel must not be called before
 * that.
 */
#include "platform/AudioSource.h"

#include <cassert>

#include "platform/Engine.h"

namespace engine {

void AudioSource::OnCreate()
{
    channel_ = Services().Audio().CreateChannel();
}

AudioChannel& AudioSource::Channel()
{
    assert(channel_ && "the channel exists once the component is created");
    return *channel_;
}

}  // namespace engine
