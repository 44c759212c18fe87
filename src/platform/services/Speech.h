// SpeechService: a voice for the game, for players who cannot see the screen. The desktop
// speaks through speech-dispatcher (desktop/services/SpeechDispatcher.h); tests record
// (headless/RecordingServices.h). The game never calls it: it raises announcements
// (Accessibility.h) and a front end's SelfVoicing (render/SelfVoicing.h) says them and the
// focused button's name.
//
// Calls come from the main thread and return at once; an implementation that talks to a daemon
// does so on a thread of its own. A service that cannot speak (no library, no daemon) says
// nothing and logs why once.
#pragma once

#include <string>

namespace engine {

enum class Utterance {
    Polite,     // after what is being said
    Assertive,  // at once: what is being said is cut
    Focus,      // the focused control's name: cut by the next one, and by anything else
};

class SpeechService {
public:
    virtual ~SpeechService() = default;
    virtual void Say(const std::string& text, Utterance kind) = 0;
};

}  // namespace engine
