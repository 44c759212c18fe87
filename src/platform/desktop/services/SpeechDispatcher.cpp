#include "platform/desktop/services/SpeechDispatcher.h"

#include <cstdlib>
#include <optional>

#include "platform/Log.h"
#include "platform/desktop/services/SharedLibrary.h"

namespace engine {

// ---- the library ---------------------------------------------------------------------------

// The four functions of libspeechd a voice needs, with their types as its C API documents them
// (the enumerations are ints; the connection and the address are opaque); no header is needed.
struct SpeechDispatcher::Library {
    struct Connection;                    // SPDConnection
    static constexpr int ModeSingle = 0;  // SPD_MODE_SINGLE: each call waits for the daemon's answer
    static constexpr int Important = 1, Message = 2, Text = 3;  // SPDPriority
    Connection* (*Open2)(const char* client, const char* connection, const char* user, int mode, const void* address,
                         int autospawn, char** error) = nullptr;
    int (*Say)(Connection*, int priority, const char* text) = nullptr;
    int (*Cancel)(Connection*) = nullptr;
    void (*Close)(Connection*) = nullptr;

    static std::unique_ptr<Library> Load(const std::vector<std::string>& names, std::string& error)
    {
        std::optional<SharedLibrary> library = SharedLibrary::Open(names, error);
        if (!library) return nullptr;
        auto api = std::make_unique<Library>();
        library->Bind(api->Open2, "spd_open2");
        library->Bind(api->Say, "spd_say");
        library->Bind(api->Cancel, "spd_cancel");
        library->Bind(api->Close, "spd_close");
        return library->AllBound(error) ? std::move(api) : nullptr;
    }
};

// ---- the voice -----------------------------------------------------------------------------

const std::vector<std::string>& SpeechDispatcher::DefaultNames()
{
    static const std::vector<std::string> names = {"libspeechd.so.2"};
    return names;
}

SpeechDispatcher::SpeechDispatcher(std::string clientName, std::vector<std::string> libraryNames)
    : clientName_(std::move(clientName)), libraryNames_(std::move(libraryNames))
{
}

SpeechDispatcher::~SpeechDispatcher()
{
    worker_.Post([this] {
        if (library_ && connection_) library_->Close(static_cast<Library::Connection*>(connection_));
        connection_ = nullptr;
    });
    worker_.WaitUntilIdle();
}

bool SpeechDispatcher::Connect()
{
    if (tried_) return connection_ != nullptr;
    tried_ = true;
    std::string error;
    library_ = Library::Load(libraryNames_, error);
    if (!library_) {
        Log::Info("No speech: speech-dispatcher's library cannot be loaded (" + error + ")");
        return false;
    }
    char* why = nullptr;
    connection_ = library_->Open2(clientName_.c_str(), "main", nullptr, Library::ModeSingle, nullptr, 1, &why);
    if (!connection_) {
        Log::Info(std::string("No speech: speech-dispatcher cannot be reached (") + (why ? why : "no reason given") +
                  ")");
        std::free(why);  // the library's, from malloc
        return false;
    }
    std::free(why);
    Log::Info("Speaking through speech-dispatcher");
    return true;
}

bool SpeechDispatcher::Connected() const
{
    return connection_ != nullptr;
}

void SpeechDispatcher::Say(const std::string& text, Utterance kind)
{
    if (text.empty()) return;
    worker_.Post([this, text, kind] {
        if (!Connect()) return;
        auto* connection = static_cast<Library::Connection*>(connection_);
        if (kind == Utterance::Assertive) library_->Cancel(connection);
        const int priority = kind == Utterance::Focus ? Library::Text : Library::Message;
        if (library_->Say(connection, priority, text.c_str()) < 0) Log::Error("speech-dispatcher refused a text");
    });
}

}  // namespace engine
