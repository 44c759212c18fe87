// AudioSource: a sound channel that lives on a node (created with the component, owned by it).
#pragma once

#include <memory>

#include "platform/Component.h"
#include "platform/services/Audio.h"

namespace engine {

class AudioSource : public Component {
public:
    AudioChannel& Channel();  // valid once the component is created (OnCreate)

protected:
    void OnCreate() override;

private:
    std::unique_ptr<AudioChannel> channel;
};

}  // namespace engine
