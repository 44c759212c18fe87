// SpeechDispatcher: the desktop's voice (SpeechService) through speech-dispatcher, the speech
// service of Linux desktops. Its client library (libspeechd, Debian's libspeechd2) is opened with
// dlopen at the first word said, as libcurl is, so a game that never speaks never loads it; the
// library starts the daemon itself when none runs. Everything that talks to the daemon runs on a
// thread of its own (a connection may take a while to come up); Say returns at once.
//
// Without the library, or with no daemon to reach, nothing is said and one line says why; a
// daemon that stops answering is left with one line too, and the game plays on. Polite texts are
// queued ("message" priority), assertive ones cut what is being said first, and a focus name is
// "text" priority, which the next one or anything else cuts. A daemon that hangs never holds up
// the quit: the voice waits for its thread at most QuitSeconds, then leaves it to the exit.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/services/SerialWorker.h"
#include "platform/services/Speech.h"

namespace engine {

class SpeechDispatcher : public SpeechService {
public:
    static const std::vector<std::string>& DefaultNames();  // Debian's soname
    static constexpr double QuitSeconds = 1.0;

    explicit SpeechDispatcher(std::string clientName = "velkaro",
                              std::vector<std::string> libraryNames = DefaultNames());
    ~SpeechDispatcher() override;  // what is queued is sent, then the connection closes
    SpeechDispatcher(const SpeechDispatcher&) = delete;
    SpeechDispatcher& operator=(const SpeechDispatcher&) = delete;

    void Say(const std::string& text, Utterance kind) override;
    void WaitUntilIdle() { worker->WaitUntilIdle(); }  // for tests: everything said so far was sent
    bool Connected() const;                            // after WaitUntilIdle: the daemon is reached (for tests)

private:
    struct Link;                    // the library and the connection, used on the worker only
    std::shared_ptr<Link> theLink;  // shared with the queued jobs, which may outlive this
    std::unique_ptr<SerialWorker> worker;
};

}  // namespace engine
