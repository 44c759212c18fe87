#include "platform/desktop/services/LibnotifyPresenter.h"

#include <cstdint>

#include "platform/Log.h"
#include "platform/desktop/services/SharedLibrary.h"
#include "platform/desktop/services/StoredNotice.h"

namespace engine {

namespace fs = std::filesystem;

// ---- the library ---------------------------------------------------------------------------

// The few functions of libnotify (and of the GLib it brings) that a notice needs, with their
// types as their C API documents them; no header of either is needed to build the game.
struct LibnotifyPresenter::Library {
    using Boolean = int;  // gboolean
    struct Notification;  // NotifyNotification, opaque
    struct Variant;       // GVariant, opaque
    // The fields must keep GLib's order and types, because Show reads Message straight out of a
    // struct that the library filled.
    struct Error {        // GError, whose fields are public
        uint32_t Domain;
        int Code;
        char* Message;
    };
    Boolean (*Init)(const char* appName) = nullptr;
    void (*Uninit)() = nullptr;
    Notification* (*NewNotification)(const char* summary, const char* body, const char* icon) = nullptr;
    void (*SetHint)(Notification*, const char* key, Variant* value) = nullptr;
    Boolean (*ShowNotification)(Notification*, Error** error) = nullptr;
    Variant* (*NewBoolean)(Boolean value) = nullptr;
    Variant* (*NewString)(const char* value) = nullptr;
    void (*FreeError)(Error*) = nullptr;
    void (*Unref)(void* object) = nullptr;

    static std::unique_ptr<Library> Load(const std::vector<std::string>& names, std::string& error)
    {
        std::optional<SharedLibrary> library = SharedLibrary::Open(names, error);
        if (!library) return nullptr;
        auto api = std::make_unique<Library>();
        library->Bind(api->Init, "notify_init");
        library->Bind(api->Uninit, "notify_uninit");
        library->Bind(api->NewNotification, "notify_notification_new");
        library->Bind(api->SetHint, "notify_notification_set_hint");
        library->Bind(api->ShowNotification, "notify_notification_show");
        library->Bind(api->NewBoolean, "g_variant_new_boolean");  // GLib's, found through libnotify
        library->Bind(api->NewString, "g_variant_new_string");
        library->Bind(api->FreeError, "g_error_free");
        library->Bind(api->Unref, "g_object_unref");
        // A table with even one function missing is thrown away, so code that holds a Library can
        // call its pointers without testing each for null.
        return library->AllBound(error) ? std::move(api) : nullptr;
    }
};

// ---- the presenter -------------------------------------------------------------------------

LibnotifyPresenter::LibnotifyPresenter(std::string appName, fs::path iconFolder, std::vector<std::string> libraryNames)
    : theAppName(std::move(appName)), theIconFolder(std::move(iconFolder)), theLibraryNames(std::move(libraryNames))
{
}

LibnotifyPresenter::~LibnotifyPresenter()
{
    if (initialised) notify->Uninit();
}

const std::vector<std::string>& LibnotifyPresenter::DefaultLibraries()
{
    static const std::vector<std::string> names{"libnotify.so.4"};
    return names;
}

bool LibnotifyPresenter::Start()
{
    if (!triedLoading) {
        triedLoading = true;
        std::string error;
        notify = Library::Load(theLibraryNames, error);
        if (!notify) Log::Info("No notification library (" + error + "); notices are only logged");
    }
    if (notify && !initialised) initialised = notify->Init(theAppName.c_str()) != 0;
    return initialised;
}

const char* LibnotifyPresenter::IconName(SmallIcon icon)
{
    switch (icon) {
        case SmallIcon::Bell:
            return "preferences-system-notifications";
        case SmallIcon::Clock:
            return "appointment-soon";
        case SmallIcon::Event:
            return "x-office-calendar";
        case SmallIcon::Heart:
            return "emblem-favorite";
        case SmallIcon::Message:
            return "mail-message-new";
        case SmallIcon::Star:
            return "starred";
    }
    // Reached only by a value outside the enumerators, such as a number cast to SmallIcon; it gets
    // the same icon as Bell.
    return "preferences-system-notifications";
}

ShowOutcome LibnotifyPresenter::Show(const Notification& notice)
{
    const std::string what = NoticeTable::Describe(notice);
    if (!Start()) {
        Log::Info(std::string("Notification not shown (") +
                  (notify ? "the notification library did not start" : "no notification library") + "): " + what);
        // Without the library no later try can show it; one that did not start may next time.
        return notify ? ShowOutcome::NotShown : ShowOutcome::OnlyLogged;
    }
    const Library& api = *notify;
    // GLib asserts on text that is not UTF-8, and a service would show a megabyte whole.
    const std::string title = FitNoticeText(notice.Title, MaxNoticeTitleChars, false);
    const std::string message = FitNoticeText(notice.Message, MaxNoticeMessageChars, true);
    Library::Notification* n = api.NewNotification(title.c_str(), message.c_str(), IconName(notice.Icon));
    if (!n) {
        Log::Info("Notification not shown (the notification library made none): " + what);
        return ShowOutcome::NotShown;
    }
    if (!notice.Sound)
        api.SetHint(n, "suppress-sound", api.NewBoolean(1));
    else
        api.SetHint(n, "sound-name", api.NewString("message-new-instant"));
    // A plain resource name only: the notice may come back from disk, and it must not point
    // the service at a file outside the icon folder.
    const bool plainName =
        notice.LargeIcon.find_first_of("/\\") == std::string::npos && !notice.LargeIcon.starts_with('.');
    if (!notice.LargeIcon.empty() && plainName && !theIconFolder.empty()) {
        for (const char* extension : {".png", ".svg"}) {
            const fs::path picture = theIconFolder / (notice.LargeIcon + extension);
            std::error_code ec;
            if (!fs::is_regular_file(picture, ec)) continue;
            // A path that is not UTF-8 (an install folder in another encoding) is not sent.
            if (FitNoticeText(picture.string(), picture.string().size(), false) == picture.string())
                api.SetHint(n, "image-path", api.NewString(picture.c_str()));
            break;
        }
    }
    Library::Error* error = nullptr;
    const bool shown = api.ShowNotification(n, &error) != 0;
    if (shown)
        Log::Info("Notification shown: " + what);
    else
        Log::Info("Notification not shown (no desktop notification service: " +
                  (error ? Log::Quote(error->Message ? error->Message : "") : std::string("unknown reason")) +
                  "): " + what);
    if (error) api.FreeError(error);
    api.Unref(n);
    return shown ? ShowOutcome::Shown : ShowOutcome::NotShown;
}

}  // namespace engine
