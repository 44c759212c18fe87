/*
 * Combines the command line, the environment and the desktop's settings into three switches.
 * StartReading runs Read on its own thread with the real sources, while Read takes them as
 * functions, so others can be passed in. Read starts three setting reads at once, waits for all of
 * them, then lets the explicit choices override the desktop's.
 */
#include "platform/desktop/services/DesktopPreferences.h"

#include <cstdlib>
#include <cstring>

#include "platform/Log.h"
#include "platform/desktop/services/RunProgram.h"

namespace engine {

namespace {

// Takes off the line end that a program's output carries: " true\n" starts at 1 and ends at 4,
// which gives the 4 characters of "true".
std::string Trimmed(const std::string& text)
{
    const size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return "";
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

// "1" or "0" from the environment; nullopt when unset or anything else.
std::optional<bool> Switch(const DesktopPreferences::Environment& environment, const char* name)
{
    const char* value = environment(name);
    if (!value) return std::nullopt;
    if (std::strcmp(value, "1") == 0) return true;
    if (std::strcmp(value, "0") == 0) return false;
    return std::nullopt;
}

}  // namespace

DesktopPreferences DesktopPreferences::Read(bool speakOption, const Environment& environment, const Reader& desktop)
{
    // Side by side: a desktop whose settings daemon is slow to answer delays the start only once.
    auto read = [&desktop](const char* schema, const char* key) {
        // The tasks hold desktop by reference, so they must end before Read returns; the get()
        // calls see to that.
        return std::async(std::launch::async, [&desktop, schema, key] { return desktop(schema, key); });
    };
    auto screenReader = read("org.gnome.desktop.a11y.applications", "screen-reader-enabled");
    auto animations = read("org.gnome.desktop.interface", "enable-animations");
    auto scheme = read("org.gnome.desktop.interface", "color-scheme");
    // Three reads of 2 seconds each take about 2 seconds here, not 6.
    const std::optional<std::string> reader = screenReader.get(), animated = animations.get(), colours = scheme.get();

    DesktopPreferences p;
    const std::optional<bool> speak = Switch(environment, "VELKARO_SPEAK");
    p.Speak = speak.value_or(speakOption || (reader && Trimmed(*reader) == "true"));
    // True only for an explicit "0": an unset optional does not equal false.
    if (speakOption && speak == false) p.Speak = true;  // the option asked for in this very run wins
    const std::optional<bool> still = Switch(environment, "VELKARO_REDUCED_MOTION");
    // The setting has the opposite sense, so only "false" turns this on; a failed read leaves it
    // off.
    p.ReducedMotion = still.value_or(animated && Trimmed(*animated) == "false");
    // The single quotes are part of the value as gsettings prints it.
    p.PrefersDark = colours && Trimmed(*colours) == "'prefer-dark'";
    return p;
}

std::optional<std::string> DesktopPreferences::Gsettings(const char* schema, const char* key)
{
    const ProgramResult result = RunProgram({"gsettings", "get", schema, key}, ReadSeconds, true);
    if (!result.Succeeded()) return std::nullopt;  // no gsettings, no such schema or key, or too slow
    return result.Output;
}

bool DesktopPreferences::SpeakOption(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (argv[i] && std::strcmp(argv[i], "--speak") == 0) return true;
    return false;
}

std::future<DesktopPreferences> DesktopPreferences::StartReading(int argc, char** argv)
{
    // Read before the thread starts, so the thread does not need argv.
    const bool option = SpeakOption(argc, argv);
    // A future from std::async waits in its destructor, so dropping the result would block the
    // caller until the reads end.
    return std::async(std::launch::async, [option] {
        return Read(
            option, [](const char* name) { return std::getenv(name); }, Gsettings);
    });
}

}  // namespace engine
