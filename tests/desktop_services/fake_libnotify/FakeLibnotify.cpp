// A stand-in for libnotify (and the few GLib calls the presenter makes through it), loaded by
// the presenter's test in place of libnotify.so.4. It keeps what it was handed, checks text as
// GLib does (g_variant_new_string asserts on text that is not UTF-8: counted as a critical
// here), and answers notify_notification_show as the test asks: shown, or "no service".
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Record {
    std::vector<std::string> Summaries, Bodies, Strings;
    int Criticals = 0;
    bool ServiceAnswers = true;
    int Shown = 0;
};
Record record;

struct Notification {};
struct Variant {};
struct Error {
    uint32_t Domain;
    int Code;
    char* Message;
};

bool ValidUtf8(const char* text)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    while (*s) {
        size_t n = *s < 0x80 ? 1 : (*s & 0xE0) == 0xC0 ? 2 : (*s & 0xF0) == 0xE0 ? 3 : (*s & 0xF8) == 0xF0 ? 4 : 0;
        if (n == 0) return false;
        uint32_t cp = n == 1 ? *s : *s & (0x7F >> n);
        for (size_t i = 1; i < n; ++i) {
            if ((s[i] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i] & 0x3F);
        }
        const uint32_t min[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < min[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        s += n;
    }
    return true;
}

void Check(const char* text)
{
    if (text && !ValidUtf8(text)) ++record.Criticals;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int notify_init(const char*)
{
    return 1;
}
__attribute__((visibility("default"))) void notify_uninit() {}
__attribute__((visibility("default"))) Notification* notify_notification_new(const char* summary, const char* body,
                                                                             const char* icon)
{
    Check(summary);
    Check(body);
    Check(icon);
    record.Summaries.emplace_back(summary ? summary : "");
    record.Bodies.emplace_back(body ? body : "");
    return new Notification;
}
__attribute__((visibility("default"))) void notify_notification_set_hint(Notification*, const char*, Variant* value)
{
    delete value;
}
__attribute__((visibility("default"))) int notify_notification_show(Notification*, Error** error)
{
    if (record.ServiceAnswers) {
        ++record.Shown;
        return 1;
    }
    static char message[] = "The name org.freedesktop.Notifications was not provided by any .service files";
    *error = new Error{1, 2, message};
    return 0;
}
__attribute__((visibility("default"))) Variant* g_variant_new_boolean(int)
{
    return new Variant;
}
__attribute__((visibility("default"))) Variant* g_variant_new_string(const char* value)
{
    Check(value);
    record.Strings.emplace_back(value ? value : "");
    return new Variant;
}
__attribute__((visibility("default"))) void g_error_free(Error* error)
{
    delete error;
}
__attribute__((visibility("default"))) void g_object_unref(void* object)
{
    delete static_cast<Notification*>(object);
}

// For the test, found with dlsym on the same handle.
__attribute__((visibility("default"))) void fake_notify_answer(int answers)
{
    record = Record{};
    record.ServiceAnswers = answers != 0;
}
__attribute__((visibility("default"))) int fake_notify_criticals()
{
    return record.Criticals;
}
__attribute__((visibility("default"))) int fake_notify_shown()
{
    return record.Shown;
}
__attribute__((visibility("default"))) const char* fake_notify_summary(int i)
{
    return i < static_cast<int>(record.Summaries.size()) ? record.Summaries[static_cast<size_t>(i)].c_str() : nullptr;
}
__attribute__((visibility("default"))) const char* fake_notify_body(int i)
{
    return i < static_cast<int>(record.Bodies.size()) ? record.Bodies[static_cast<size_t>(i)].c_str() : nullptr;
}
}
