#include "platform/desktop/services/SpeechDispatcher.h"

#include <cstdlib>
#include <optional>

#include "platform/Log.h"
#include "platform/desktop/services/SharedLibrary.h"

namespace engine {

namespace {

// The four functions of libspeechd a voice needs, with their types as its C API documents them
// (the enumerations are ints; the connection and the address are opaque); no header is needed.
struct Library {
    struct Connection;                           // SPDConnection
    static constexpr int ModeSingle = 0;         // SPD_MODE_SINGLE: each call waits for the daemon's answer
    static constexpr int Message = 2, Text = 3;  // SPDPriority: SPD_MESSAGE, SPD_TEXT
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

}  // namespace

struct SpeechDispatcher::Link {
    std::string Client;
    std::vector<std::string> Names;
    std::unique_ptr<Library> Api;
    Library::Connection* Connection = nullptr;
    bool Tried = false;

    bool Connect()  // the library and the connection, tried once
    {
        if (Tried) return Connection != nullptr;
        Tried = true;
        std::string error;
        Api = Library::Load(Names, error);
        if (!Api) {
            Log::Info("No speech: speech-dispatcher's library cannot be loaded (" + error + ")");
            return false;
        }
        char* why = nullptr;
        Connection = Api->Open2(Client.c_str(), "main", nullptr, Library::ModeSingle, nullptr, 1, &why);
        const std::string reason = why ? why : "no reason given";
        std::free(why);  // the library's, from malloc
        if (!Connection) {
            Log::Info("No speech: speech-dispatcher cannot be reached (" + reason + ")");
            return false;
        }
        Log::Info("Speaking through speech-dispatcher");
        return true;
    }
    void Close()
    {
        if (Api && Connection) Api->Close(Connection);
        Connection = nullptr;
    }
};

const std::vector<std::string>& SpeechDispatcher::DefaultNames()
{
    static const std::vector<std::string> names = {"libspeechd.so.2"};
    return names;
}

SpeechDispatcher::SpeechDispatcher(std::string clientName, std::vector<std::string> libraryNames)
    : theLink(std::make_shared<Link>()), worker(std::make_unique<SerialWorker>())
{
    theLink->Client = std::move(clientName);
    theLink->Names = std::move(libraryNames);
}

SpeechDispatcher::~SpeechDispatcher()
{
    worker->Post([link = theLink] { link->Close(); });
    if (worker->WaitUntilIdleFor(QuitSeconds)) return;  // the worker ends with worker
    Log::Info("speech-dispatcher does not answer; the game quits without waiting for it");
    (void)worker.release();  // its thread and the link it holds end with the process
}

bool SpeechDispatcher::Connected() const
{
    return theLink->Connection != nullptr;
}

void SpeechDispatcher::Say(const std::string& text, Utterance kind)
{
    if (text.empty()) return;
    worker->Post([link = theLink, text, kind] {
        if (!link->Connect()) return;
        if (kind == Utterance::Assertive) link->Api->Cancel(link->Connection);
        const int priority = kind == Utterance::Focus ? Library::Text : Library::Message;
        if (link->Api->Say(link->Connection, priority, text.c_str()) >= 0) return;
        Log::Info("No more speech: speech-dispatcher stopped answering");
        link->Close();  // Tried stays set: nothing more is sent
    });
}

}  // namespace engine
