// DesktopPreferences: what the player's desktop asks of the game for accessibility, read once at
// start, with the reasons each is on:
//  - Speak: the `--speak` option, VELKARO_SPEAK=1, or the desktop's screen reader is on
//    (org.gnome.desktop.a11y.applications screen-reader-enabled);
//  - ReducedMotion: VELKARO_REDUCED_MOTION=1, or animations are off
//    (org.gnome.desktop.interface enable-animations false);
//  - PrefersDark: the desktop's colour scheme is dark (org.gnome.desktop.interface color-scheme
//    'prefer-dark'), the theme of a start until the player picks one.
// VELKARO_SPEAK=0 and VELKARO_REDUCED_MOTION=0 keep them off whatever the desktop says. The
// desktop's settings are read with gsettings where it exists (each read at most ReadSeconds, the
// three side by side); without it, or where a read fails, that setting is off.
#pragma once

#include <functional>
#include <future>
#include <optional>
#include <string>

namespace engine {

struct DesktopPreferences {
    bool Speak = false;
    bool ReducedMotion = false;
    bool PrefersDark = false;

    static constexpr double ReadSeconds = 2.0;

    // What a read of one key gave: its value as gsettings prints it ("true", "'prefer-dark'"), or
    // nullopt when it could not be read.
    using Reader = std::function<std::optional<std::string>(const char* schema, const char* key)>;
    using Environment = std::function<const char*(const char* name)>;  // getenv's answer, or null

    static DesktopPreferences Read(bool speakOption, const Environment& environment, const Reader& desktop);
    // The same on a thread of its own, with gsettings and the process's environment; the
    // option is `--speak` among `argv`. Wait for it with get() before the scene loads.
    static std::future<DesktopPreferences> StartReading(int argc, char** argv);

    static bool SpeakOption(int argc, char** argv);  // `--speak` among the arguments
    static std::optional<std::string> Gsettings(const char* schema, const char* key);
};

}  // namespace engine
