// CommandLine: what `velkaro` accepts, as one table (Options), and the texts of --help and
// --version. Parsing reads nothing but the arguments: no window, no data folder, no file, so a
// player who asks for help or mistypes an option never starts the game.
//
// The game takes options only, no other arguments. Some options choose a run of this binary
// that is not the game at all (a player's progress commands; a notice's delivery and the
// promotion helper, which the game starts itself): main hands those over before it parses,
// since everything after them is that run's own; here they are listed, and refused anywhere
// but first.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

struct CommandLineOption {
    enum class Kind {
        Help,        // print the usage and exit
        Version,     // print the name and version and exit
        DataFolder,  // play with another data folder
        Speak,       // speak what changes (DesktopAccessibility reads it)
        Command,     // the first argument of a player's run with no window (main hands it over)
        OtherRun,    // the first argument of a run the game starts itself (main hands it over)
    };
    std::string_view Name;   // "--data-folder"
    std::string_view Short;  // "-h", or empty
    std::string_view Value;  // the value's name in the usage ("DIR"), empty when it takes none
    std::string_view Help;   // one line for --help
    Kind What;
};

// Every option, in the order --help lists them. One more option is one more row (and, when it
// does something new, one more Kind).
std::span<const CommandLineOption> Options();

struct CommandLine {
    enum class Action {
        Play,     // start the game
        Help,     // print HelpText() to stdout, exit 0
        Version,  // print VersionText() to stdout, exit 0
        Refuse,   // print Error to stderr, exit ExitStatus::Usage
    };
    Action What = Action::Play;
    std::optional<std::filesystem::path> DataFolder;  // --data-folder, else the usual one
    bool Speak = false;                               // --speak
    std::string Error;                                // Refuse: one line, without the program's name

    // `arguments`: everything after the program's name. Never throws; anything it cannot use
    // is a Refuse with the reason and a pointer to --help.
    static CommandLine Parse(std::span<const std::string_view> arguments);
    static CommandLine Parse(int argc, const char* const* argv);
};

// What the program's exit status means; --help lists it.
namespace ExitStatus {
inline constexpr int Ok = 0;         // quit in order; --help, --version; the running copy was raised
inline constexpr int NoDisplay = 1;  // no display, or no window could be opened on it
inline constexpr int Usage = 2;      // an option it does not know, or an argument it takes none of
inline constexpr int Refused = 2;    // a start that cannot go on (said on stderr and in a box)
// A quit signal before play began ends the program by that signal (QuitSignals.h).
}  // namespace ExitStatus

// `dataFolder`, `cacheFolder`: where they are on this machine, shown beside the rule that finds
// them (no cache folder: no home to keep one in).
std::string HelpText(const std::filesystem::path& dataFolder, const std::optional<std::filesystem::path>& cacheFolder);
std::string VersionText();  // "Velkaro 1.0.0\n"

}  // namespace engine
