// What the desktop asks of the game for accessibility (DesktopPreferences): the option, the
// environment and the desktop's own settings, read with a gsettings of the test's own; and the
// voice (SpeechDispatcher) where its library is missing: one line, nothing said, play goes on.
#include <gmock/gmock.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <map>

#include "TempFolder.h"
#include "platform/Log.h"
#include "platform/desktop/services/DesktopPreferences.h"
#include "platform/desktop/services/SpeechDispatcher.h"

namespace desktoptest {
namespace {

using namespace engine;

// The table runs `Read` with two lambdas in place of the real environment and the real gsettings,
// so no row depends on the machine running the test. Together the rows fix the order of
// precedence: the option beats the variable, and the variable, set to 0 or 1, beats the desktop.
// For example, `VELKARO_SPEAK=0` keeps speech off although the screen reader key reads true.
TEST(DesktopPreferences, TheOptionTheEnvironmentAndTheDesktopDecideAsDocumented)
{
    using Values = std::map<std::string, std::string>;
    // Rows are filled by position, so a new field must go in at the same place in every row.
    const struct Case {
        const char* What;
        bool Option;
        Values Environment;
        // Values stand exactly as gsettings prints them, with the closing newline and, for
        // strings, the single quotes, so `Read` has to cope with both.
        Values Desktop;  // "schema key" -> what gsettings prints; absent: the read fails
        // `Still` runs opposite to the desktop's key: enable-animations false gives `Still` true.
        bool Speak, Still, Dark;
    } cases[] = {
        {"nothing asked, no desktop settings", false, {}, {}, false, false, false},
        {"--speak", true, {}, {}, true, false, false},
        {"VELKARO_SPEAK=1", false, {{"VELKARO_SPEAK", "1"}}, {}, true, false, false},
        {"VELKARO_SPEAK=0 over the screen reader",
         false,
         {{"VELKARO_SPEAK", "0"}},
         {{"org.gnome.desktop.a11y.applications screen-reader-enabled", "true\n"}},
         false,
         false,
         false},
        {"--speak over VELKARO_SPEAK=0", true, {{"VELKARO_SPEAK", "0"}}, {}, true, false, false},
        {"VELKARO_SPEAK=yes is not a switch", false, {{"VELKARO_SPEAK", "yes"}}, {}, false, false, false},
        {"the desktop's screen reader",
         false,
         {},
         {{"org.gnome.desktop.a11y.applications screen-reader-enabled", "true\n"}},
         true,
         false,
         false},
        {"animations off, a dark scheme",
         false,
         {},
         {{"org.gnome.desktop.interface enable-animations", "false\n"},
          {"org.gnome.desktop.interface color-scheme", "'prefer-dark'\n"}},
         false,
         true,
         true},
        {"animations on, a light scheme",
         false,
         {},
         {{"org.gnome.desktop.interface enable-animations", "true\n"},
          {"org.gnome.desktop.interface color-scheme", "'prefer-light'\n"}},
         false,
         false,
         false},
        {"VELKARO_REDUCED_MOTION=1", false, {{"VELKARO_REDUCED_MOTION", "1"}}, {}, false, true, false},
        {"VELKARO_REDUCED_MOTION=0 over the desktop",
         false,
         {{"VELKARO_REDUCED_MOTION", "0"}},
         {{"org.gnome.desktop.interface enable-animations", "false\n"}},
         false,
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const DesktopPreferences p = DesktopPreferences::Read(
            c.Option,
            [&c](const char* name) -> const char* {
                auto it = c.Environment.find(name);
                // Null means unset, as with getenv, which differs from a variable set to "0". The
                // pointer refers to the row's own string and stays valid because the table
                // outlives the call.
                return it == c.Environment.end() ? nullptr : it->second.c_str();
            },
            [&c](const char* schema, const char* key) -> std::optional<std::string> {
                // Schema and key are joined by one space, so the keys in the table must be spelled
                // that way to be found.
                auto it = c.Desktop.find(std::string(schema) + " " + key);
                if (it == c.Desktop.end()) return std::nullopt;
                return it->second;
            });
        EXPECT_EQ(p.Speak, c.Speak);
        EXPECT_EQ(p.ReducedMotion, c.Still);
        EXPECT_EQ(p.PrefersDark, c.Dark);
    }
}

TEST(DesktopPreferences, SpeakIsAnOptionAmongTheArguments)
{
    // "--speaker" begins with "--speak", so a prefix comparison would wrongly accept it. The
    // arrays are writable because argv is `char**`.
    char game[] = "velkaro", speak[] = "--speak", other[] = "--speaker";
    char* with[] = {game, speak};
    char* without[] = {game, other};
    EXPECT_TRUE(DesktopPreferences::SpeakOption(2, with));
    EXPECT_FALSE(DesktopPreferences::SpeakOption(2, without));
    // The array still holds "--speak" at index 1, but a count of 1 puts it out of range: the count
    // bounds the search.
    EXPECT_FALSE(DesktopPreferences::SpeakOption(1, with));
}

// A gsettings of the test's own, alone on PATH: it prints what the real one would for the keys it
// knows and fails ("No such schema") for the rest; without it, every read fails.
class Gsettings : public TempFolderTest {};

TEST_F(Gsettings, IsAskedForEachKeyAndAFailedReadIsNoValue)
{
    const std::filesystem::path bin = folder / "bin";
    std::filesystem::create_directories(bin);
    {
        // The inner block closes the stream before the script is run: until then text may sit in
        // the buffer, and Linux refuses to execute a file that is open for writing.
        std::ofstream script(bin / "gsettings");
        // The script needs only the shell's own built-ins (echo, [, exit), so it works although
        // PATH holds nothing but `bin`.
        script
            << "#!/bin/sh\n"
               "echo \"$@\" >> '"
            << (folder / "asked").string()
            << "'\n"
               "[ \"$1\" = get ] || exit 1\n"
               "case \"$2 $3\" in\n"
               "  'org.gnome.desktop.interface color-scheme') echo \"'prefer-dark'\" ;;\n"
               "  'org.gnome.desktop.interface enable-animations') echo 'Using the memory backend' >&2; echo false ;;\n"
               "  *) echo \"No such schema “$2”\" >&2; exit 1 ;;\n"
               "esac\n";
    }
    ::chmod((bin / "gsettings").c_str(), 0755);
    // Copied into a string because the setenv below may invalidate what getenv returned.
    const std::string oldPath = ::getenv("PATH") ? ::getenv("PATH") : "";
    ::setenv("PATH", bin.c_str(), 1);
    // The output comes back raw, quotes and newline included; making sense of it is left to
    // `Read`.
    EXPECT_EQ(DesktopPreferences::Gsettings("org.gnome.desktop.interface", "color-scheme"), "'prefer-dark'\n");
    EXPECT_EQ(DesktopPreferences::Gsettings("org.gnome.desktop.interface", "enable-animations"), "false\n")
        << "what it says on standard error is not the value";
    // This key falls to the script's last branch, which exits with 1: a failure gives no value,
    // not an empty string.
    EXPECT_EQ(DesktopPreferences::Gsettings("org.gnome.desktop.a11y.applications", "screen-reader-enabled"),
              std::nullopt);
    ::setenv("PATH", (folder / "nowhere").c_str(), 1);
    // The folder was never created, so no gsettings can be found at all, and the result is the
    // same as for a failing one.
    EXPECT_EQ(DesktopPreferences::Gsettings("org.gnome.desktop.interface", "color-scheme"), std::nullopt);
    ::setenv("PATH", oldPath.c_str(), 1);
    // The script appends one line for each call, so the first line belongs to the color-scheme
    // read above.
    std::ifstream asked(folder / "asked");
    std::string first;
    std::getline(asked, first);
    EXPECT_EQ(first, "get org.gnome.desktop.interface color-scheme");
}

class SpeechWithoutLibrary : public TempFolderTest {};

TEST_F(SpeechWithoutLibrary, SaysNothingAndOneLineSaysWhy)
{
    {
        // The list names a library no machine should have, so the result is the same whether or
        // not speech-dispatcher is installed.
        SpeechDispatcher voice("velkaro-test", {"libspeechd-not-here.so.9"});
        voice.Say("Correct!", Utterance::Polite);
        voice.Say("Letter Q, button", Utterance::Focus);
        voice.Say("Need a clue?", Utterance::Assertive);
        // This has to return although nothing was ever spoken; waiting for speech that cannot come
        // would hang the test.
        voice.WaitUntilIdle();
        EXPECT_FALSE(voice.Connected());
    }
    // Counted after the block, when the voice is destroyed, so a line logged while it shuts down
    // would count too. Three calls to `Say` must still give one line.
    EXPECT_EQ(log->Count(LogLevel::Info, "No speech: speech-dispatcher's library cannot be loaded"), 1);
    EXPECT_FALSE(log->Contains(LogLevel::Error, ""));
}

}  // namespace
}  // namespace desktoptest
