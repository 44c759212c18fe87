/*
 * Makes one sound channel from the platform's audio service in OnCreate; Channel lends it out only
 * after that.
 */
#include "platform/AudioSource.h"

#include <cassert>

#include "platform/Engine.h"

namespace engine {

void AudioSource::OnCreate()
{
    channel = Services().Audio().CreateChannel();
}

AudioChannel& AudioSource::Channel()
{
    assert(channel && "the channel exists once the component is created");
    return *channel;
}

}  // namespace engine
