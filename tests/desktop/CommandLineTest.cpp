// The game's command line: what each argument list does, what --help says, and the display
// check that runs before the data folder is touched.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/sdl/CommandLine.h"
#include "platform/desktop/sdl/SdlRuntime.h"

namespace {

using engine::CommandLine;
using Action = CommandLine::Action;

// Takes the list by value so that a braced list or a table row can be passed straight in. The
// views point at string literals, which outlive the result. The list holds no program name, unlike
// the argument vector the other overload takes.
CommandLine Parse(std::vector<std::string_view> arguments)
{
    return CommandLine::Parse(arguments);
}

// ---- parsing ---------------------------------------------------------------------------------

TEST(CommandLine, EachArgumentListChoosesWhatTheProgramDoes)
{
    // Each row is a whole command line. An empty DataFolder here means the parsed option must be
    // absent, so a row cannot express a folder given as an empty string; the refusal table below
    // covers that with "--data-folder=".
    struct Case {
        std::vector<std::string_view> Arguments;
        Action What;
        std::string DataFolder;  // "" when none was given
    } cases[] = {
        {{}, Action::Play, ""},
        {{"--help"}, Action::Help, ""},
        {{"-h"}, Action::Help, ""},
        {{"--version"}, Action::Version, ""},
        {{"--version", "--help"}, Action::Help, ""},  // help wins, whichever comes first
        {{"--help", "--version"}, Action::Help, ""},
        {{"--data-folder", "/tmp/v"}, Action::Play, "/tmp/v"},
        {{"--data-folder=/tmp/w"}, Action::Play, "/tmp/w"},
        {{"--data-folder", "a", "--data-folder", "b"}, Action::Play, "b"},  // the last one counts
        {{"--data-folder", "--help"}, Action::Play, "--help"},              // a value, whatever it looks like
        {{"--speak", "--data-folder", "/tmp/s"}, Action::Play, "/tmp/s"},
        {{"--help", "--bogus"}, Action::Refuse, ""},  // a slip is never ignored
    };
    for (const Case& c : cases) {
        std::string shown;
        for (auto a : c.Arguments) shown += std::string(a) + " ";
        // The trace lives for one pass of the loop, so a failed check names the argument list of
        // its own row only.
        SCOPED_TRACE(shown);
        const CommandLine got = Parse(c.Arguments);
        EXPECT_EQ(got.What, c.What);
        // DataFolder is an optional path, so it is turned into text before comparing: absent
        // becomes "", and "--data-folder a --data-folder b" must give "b".
        EXPECT_EQ(got.DataFolder ? got.DataFolder->string() : "", c.DataFolder);
    }
}

TEST(CommandLine, RefusesWhatItDoesNotTakeWithOneLineThatPointsToHelp)
{
    // Says is matched as a part of the error, not as the whole, so the wording around it may
    // change while the named option or argument must stay exact.
    struct Case {
        std::vector<std::string_view> Arguments;
        std::string_view Says;
    } cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"-x"}, "unknown option \"-x\""},
        {{"--bogus=1"}, "unknown option \"--bogus=1\""},
        {{"-help"}, "unknown option \"-help\""},
        {{"level3"}, "unexpected argument \"level3\""},
        {{"-"}, "unexpected argument \"-\""},
        {{"--data-folder", "/tmp/v", "extra"}, "unexpected argument \"extra\""},
        {{"--data-folder"}, "--data-folder needs a value"},
        {{"--data-folder="}, "--data-folder needs a value"},
        {{"--help=yes"}, "--help takes no value"},
        {{"--version=2"}, "--version takes no value"},
        {{"--speak=yes"}, "--speak takes no value"},
        // The runs the game starts itself belong to the first argument only.
        {{"--data-folder", "/tmp/v", "--deliver-notice", "3"}, "--deliver-notice must be the first argument"},
        {{"--help", "--promotion-helper"}, "--promotion-helper must be the first argument"},
        {{"--speak", "--export-progress"}, "--export-progress must be the first argument"},
        {{"--data-folder", "/d", "--import-progress", "ABCD"}, "--import-progress must be the first argument"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Says));
        const CommandLine got = Parse(c.Arguments);
        // A row that is not refused ends the whole test here, because the checks on Error below
        // mean something only for a refusal.
        ASSERT_EQ(got.What, Action::Refuse);
        EXPECT_NE(got.Error.find(c.Says), std::string::npos) << got.Error;
        EXPECT_NE(got.Error.find("velkaro --help"), std::string::npos) << got.Error;
        // Even a newline at the very end of the error fails this, so whoever prints the error has
        // to add the line's end.
        EXPECT_EQ(got.Error.find('\n'), std::string::npos) << "one line: " << got.Error;
    }
}

TEST(CommandLine, ReadsTheProgramsOwnArgumentVector)
{
    // Laid out as main receives it: the program's name first and a null pointer last. The count of
    // 4 takes in the name but not the null. The name has to be skipped, since a bare word such as
    // "level3" is refused as an unexpected argument.
    const char* argv[] = {"velkaro", "--data-folder", "/tmp/x", "--speak", nullptr};
    const CommandLine got = CommandLine::Parse(4, argv);
    EXPECT_EQ(got.What, Action::Play);
    EXPECT_TRUE(got.Speak);
    ASSERT_TRUE(got.DataFolder);
    EXPECT_EQ(got.DataFolder->string(), "/tmp/x");
}

// ---- what --help and --version say -----------------------------------------------------------

TEST(CommandLine, HelpListsEveryOptionTheEnvironmentTheFoldersAndTheExitStatus)
{
    // The folders are passed in as text, so the test can look for exactly these paths whatever
    // home folder the machine has.
    const std::string help = engine::HelpText("/home/p/.local/share/velkaro", "/home/p/.cache/velkaro");
    for (const engine::CommandLineOption& o : engine::Options()) {
        EXPECT_NE(help.find(std::string(o.Name)), std::string::npos) << o.Name;
        if (!o.Short.empty()) {
            // The two forms must stand side by side, short one first: for a short "-h" of "--help"
            // the text sought is "-h, --help".
            EXPECT_NE(help.find(std::string(o.Short) + ", " + std::string(o.Name)), std::string::npos);
        }
    }
    // The exit statuses are sought with the newline and indent before them, so a 0, 1 or 2
    // elsewhere in the text does not count as their entry.
    for (const char* said :
         {"--deliver-notice ID", "--data-folder DIR", "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
          "SDL_AUDIODRIVER", "XDG_DATA_HOME", "XDG_CACHE_HOME", "VELKARO_SELF_AD_BANNER_URL", "VELKARO_FRAME_LOG",
          "/home/p/.local/share/velkaro", "/home/p/.cache/velkaro", "settings.db", "Exit status:", "\n  0 ", "\n  1 ",
          "\n  2 ", "SIGTERM"})
        EXPECT_NE(help.find(said), std::string::npos) << said;
    // Walks the help line by line. The length, end - begin, leaves out the newline and counts
    // bytes, so a line of 79 passes and one of 80 fails.
    std::string::size_type begin = 0;
    while (begin < help.size()) {
        const auto end = help.find('\n', begin);
        // This must stop the test, not merely note a failure: with no newline found, end + 1 would
        // wrap round to 0 and the walk would start over without end.
        ASSERT_NE(end, std::string::npos) << "ends with a newline";
        EXPECT_LE(end - begin, 79u) << help.substr(begin, end - begin);
        begin = end + 1;
    }
    EXPECT_NE(engine::HelpText("/d", std::nullopt).find("none (no home folder)"), std::string::npos);
}

TEST(CommandLine, TheManPagesOptionsAreTheTable)
{
    // A file that cannot be opened reads as an empty string, so the check on page below also
    // catches a wrong path and prints it.
    std::ifstream in(VELKARO_MAN_PAGE);
    const std::string page(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(page.empty()) << VELKARO_MAN_PAGE;
    // The second search starts one character past the heading, or it would find the same ".SH"
    // again. If OPTIONS is the last section, next is npos and substr simply runs to the end of the
    // page.
    const auto options = page.find(".SH OPTIONS"), next = page.find(".SH", page.find(".SH OPTIONS") + 1);
    ASSERT_NE(options, std::string::npos);
    const std::string section = page.substr(options, next - options);
    // For example "--help" becomes "\-\-help", which is the form to search for in the page's
    // source.
    auto roff = [](std::string_view s) {  // as a man page writes it: every '-' escaped
        std::string out;
        for (char c : s) out += c == '-' ? std::string("\\-") : std::string(1, c);
        return out;
    };
    for (const engine::CommandLineOption& o : engine::Options()) {
        EXPECT_NE(section.find(roff(o.Name)), std::string::npos) << o.Name;
        if (!o.Short.empty()) {
            EXPECT_NE(section.find(roff(o.Short)), std::string::npos) << o.Short;
        }
    }
    for (const char* part : {".SH ENVIRONMENT", ".SH EXIT STATUS", "DISPLAY", "XDG_DATA_HOME", "SIGTERM"})
        EXPECT_NE(page.find(part), std::string::npos) << part;
}

TEST(CommandLine, VersionIsTheNameAndTheProjectsVersion)
{
    // regex_match has to cover the whole text, so "Velkaro 1.2.3" passes only with its one closing
    // newline and nothing before or after it.
    EXPECT_TRUE(std::regex_match(engine::VersionText(), std::regex("Velkaro [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << engine::VersionText();
}

// ---- the display -------------------------------------------------------------------------------

TEST(DisplayCheck, NoDisplayAtAllIsSaidBeforeAnythingStarts)
{
    // The three settings are arguments, not read from the environment, so the rows hold on a
    // machine with or without a display. One non-empty value of the three is enough for the start
    // to go ahead.
    struct Case {
        std::string_view Display, Wayland, Driver;
        bool Missing;
    } cases[] = {
        {"", "", "", true},           {":0", "", "", false},
        {"", "wayland-0", "", false}, {":1", "wayland-0", "", false},
        {"", "", "x11", false},        // chosen by hand: SDL says what is wrong with it
        {"", "", "offscreen", false},  // asked for: a run with no window at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Display) + "|" + std::string(c.Wayland) + "|" + std::string(c.Driver));
        const auto missing = engine::MissingDisplay(c.Display, c.Wayland, c.Driver);
        EXPECT_EQ(missing.has_value(), c.Missing);
        if (missing) {
            EXPECT_NE(missing->find("DISPLAY"), std::string::npos);
            EXPECT_NE(missing->find("WAYLAND_DISPLAY"), std::string::npos);
        }
    }
}

TEST(DisplayCheck, OnlyAnInvisibleDriverLeftIsAnErrorThatNamesTheDisplay)
{
    // Picked is the driver in use and Asked the one requested. An invisible driver is an error
    // unless it was itself requested: "offscreen" fails when "x11" was asked for but passes when
    // "offscreen" was. The "dummy" and "DUMMY" row shows that case is ignored.
    struct Case {
        std::string_view Picked, Asked;
        bool Unusable;
    } cases[] = {
        {"x11", "", false},         {"wayland", "", false},
        {"KMSDRM", "", false},      {"offscreen", "", true},
        {"dummy", "", true},        {"evdev", "", true},
        {"offscreen", "x11", true}, {"offscreen", "offscreen", false},
        {"dummy", "DUMMY", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Picked) + " asked " + std::string(c.Asked));
        const auto unusable = engine::UnusableVideoDriver(c.Picked, c.Asked, ":7", "");
        EXPECT_EQ(unusable.has_value(), c.Unusable);
        if (unusable) {
            EXPECT_NE(unusable->find("DISPLAY=:7"), std::string::npos) << *unusable;
        }
    }
    // With both display values empty the message must say so in words, where the rows above expect
    // the value itself, "DISPLAY=:7".
    const auto neither = engine::UnusableVideoDriver("offscreen", "", "", "");
    ASSERT_TRUE(neither);
    EXPECT_NE(neither->find("DISPLAY is not set"), std::string::npos) << *neither;
}

}  // namespace
