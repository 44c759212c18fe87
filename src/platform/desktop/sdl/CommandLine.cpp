// Sections: the table | parsing | texts
#include "platform/desktop/sdl/CommandLine.h"

#include <algorithm>
#include <array>
#include <vector>

#ifndef VELKARO_VERSION
#error "VELKARO_VERSION is the project's version, set by the build"
#endif

namespace engine {

// ---- the table -------------------------------------------------------------------------------

namespace {
using Kind = CommandLineOption::Kind;

// Parsing and the help text both read this table, so a new row is recognised and listed without
// further code, in the order it has here. An empty third field means the option takes no value;
// otherwise it is the placeholder shown in the help and in the message for a missing value. A new
// Kind also needs a case in Parse.
constexpr std::array OptionTable{
    CommandLineOption{"--help", "-h", "", "print this help and exit", Kind::Help},
    CommandLineOption{"--version", "", "", "print the name and version and exit", Kind::Version},
    CommandLineOption{"--data-folder", "", "DIR",
                      "keep the progress, settings and log in DIR (made if missing) instead of the data folder",
                      Kind::DataFolder},
    CommandLineOption{"--speak", "", "",
                      "say what changes on screen and the name of each button as Tab reaches it, through "
                      "speech-dispatcher (also on with the desktop's screen reader)",
                      Kind::Speak},
    CommandLineOption{"--export-progress", "", "[--data-folder DIR]",
                      "print the transfer code of the progress kept in the data folder (to carry it to "
                      "another computer or a phone), then exit",
                      Kind::Command},
    CommandLineOption{"--import-progress", "", "CODE [--data-folder DIR]",
                      "replace the progress kept in the data folder with the one CODE holds, say what was "
                      "restored, then exit; a code it cannot use changes nothing",
                      Kind::Command},
    CommandLineOption{"--deliver-notice", "", "ID [--data-folder DIR]",
                      "show notice ID if it is still pending, then exit; no window (a notice's systemd timer runs "
                      "this at the notice's time)",
                      Kind::OtherRun},
    CommandLineOption{"--promotion-helper", "", "...",
                      "fetch and check the cross-promotion files for the running game, which starts it; not for "
                      "players",
                      Kind::OtherRun},
};

constexpr std::string_view HelpPointer = " (velkaro --help lists the options)";

// Matches whole names only, so an abbreviation such as --vers is unknown. The check for an empty
// Short keeps an empty name from matching a row that has no short form. The pointer refers to the
// static table and stays valid for the whole run.
const CommandLineOption* Find(std::string_view name)
{
    for (const CommandLineOption& o : OptionTable)
        if (name == o.Name || (!o.Short.empty() && name == o.Short)) return &o;
    return nullptr;
}

// Each refusal in Parse goes through here, so each message ends with the pointer to the help.
// HelpPointer brings its own leading space.
CommandLine Refused(std::string why)
{
    CommandLine c;
    c.What = CommandLine::Action::Refuse;
    c.Error = std::move(why) + std::string(HelpPointer);
    return c;
}

std::string Quoted(std::string_view s)
{
    return "\"" + std::string(s) + "\"";
}
}  // namespace

std::span<const CommandLineOption> Options()
{
    return OptionTable;
}

// ---- parsing ---------------------------------------------------------------------------------

CommandLine CommandLine::Parse(std::span<const std::string_view> arguments)
{
    // Help and version are only noted in the loop and decided after it. A bad argument anywhere
    // therefore still refuses the whole line: --help followed by an unknown option gives the
    // error, not the help.
    CommandLine result;
    bool help = false, version = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string_view arg = arguments[i];
        std::optional<std::string_view> attached;  // --name=VALUE
        if (arg.starts_with("--")) {
            // Only the first = splits, so --data-folder=a=b gives the value a=b. Short forms are
            // not split: -h=1 is looked up whole and refused as unknown.
            if (const size_t eq = arg.find('='); eq != std::string_view::npos) {
                attached = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
            }
        }
        // A lone - and an empty argument are too short to be options and are refused as unexpected
        // arguments, whereas -- is looked up, not found and reported as an unknown option.
        const CommandLineOption* option = arg.size() > 1 && arg[0] == '-' ? Find(arg) : nullptr;
        if (!option) {
            if (arg.starts_with("-") && arg.size() > 1) return Refused("unknown option " + Quoted(arguments[i]));
            return Refused("unexpected argument " + Quoted(arguments[i]) + ": the game takes options only");
        }
        // These kinds are refused at every position, the first included, so a run that begins with
        // one has to be recognised before Parse is called.
        if (option->What == Kind::OtherRun || option->What == Kind::Command)
            return Refused(std::string(option->Name) + " must be the first argument");
        if (option->Value.empty() && attached) return Refused(std::string(option->Name) + " takes no value");
        std::string_view value;
        if (!option->Value.empty()) {
            if (attached) {
                value = *attached;
            } else if (i + 1 < arguments.size()) {
                // Moving i on consumes the value, which keeps the loop from reading it again as an
                // argument of its own.
                value = arguments[++i];
            }
            // Catches both ways of giving no value: the option standing last on the line, and
            // --data-folder= with nothing after the sign.
            if (value.empty())
                return Refused(std::string(option->Name) + " needs a value: " + std::string(option->Value));
        }
        switch (option->What) {
            case Kind::Help:
                help = true;
                break;
            case Kind::Version:
                version = true;
                break;
            case Kind::DataFolder:
                // A repeated option overwrites the earlier one, so the last folder given counts.
                result.DataFolder = std::filesystem::path(value);
                break;
            case Kind::Speak:
                result.Speak = true;
                break;
            // Both kinds have returned above; the cases are here so that the switch names every
            // kind.
            case Kind::Command:
            case Kind::OtherRun:
                break;
        }
    }
    // Help wins over version, as the first thing a lost player needs.
    if (help)
        result.What = Action::Help;
    else if (version)
        result.What = Action::Version;
    return result;
}

CommandLine CommandLine::Parse(int argc, const char* const* argv)
{
    std::vector<std::string_view> arguments;
    // Starts at 1 to skip the program's name. A null entry becomes an empty argument, which Parse
    // refuses, as a string_view cannot be made from a null pointer. The views borrow the
    // characters of argv, which must live until Parse returns.
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
    return Parse(arguments);
}

// ---- texts -----------------------------------------------------------------------------------

namespace {
constexpr size_t HelpColumn = 28;  // where an option's description starts
constexpr size_t HelpWidth = 79;   // a terminal's line, less one

// `text` broken at spaces into lines that end by HelpWidth, each but the first indented to
// `column`.
std::string WrappedAt(std::string_view text, size_t column)
{
    std::string out, line;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find(' ', begin);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(begin, end - begin);
        // The 1 is the space before the word. At column 28, a line of 45 characters still takes a
        // word of 5 (28 + 45 + 1 + 5 = 79), but a word of 6 starts a new line. A word too long for
        // any line is put on one by itself, unbroken, because an empty line is never wrapped.
        if (!line.empty() && column + line.size() + 1 + word.size() > HelpWidth) {
            out += line + "\n" + std::string(column, ' ');
            line.clear();
        }
        line += (line.empty() ? "" : " ") + std::string(word);
        // Steps over the space; after the last word this passes the end of the text and stops the
        // loop.
        begin = end + 1;
    }
    return out + line + "\n";
}

// "  -h, --help" or "      --data-folder DIR", then its description from the help column.
std::string OptionLine(const CommandLineOption& o)
{
    // Four spaces take the place of a short form such as "-h, ", so the long names line up.
    std::string left = "  " + (o.Short.empty() ? std::string(4, ' ') : std::string(o.Short) + ", ");
    left += std::string(o.Name);
    if (!o.Value.empty()) left += " " + std::string(o.Value);
    // At least two spaces must separate the name from its description. "  -h, --help" has 12
    // characters and gets 16 spaces; a left part of more than 26 puts the description on the next
    // line. The test also keeps the unsigned subtraction from going below zero.
    left = left.size() + 2 > HelpColumn ? left + "\n" + std::string(HelpColumn, ' ')
                                        : left + std::string(HelpColumn - left.size(), ' ');
    return left + WrappedAt(o.Help, HelpColumn);
}
}  // namespace

std::string HelpText(const std::filesystem::path& dataFolder, const std::optional<std::filesystem::path>& cacheFolder)
{
    struct Row {
        std::string_view Left, Right;
    };
    static constexpr Row Environment[] = {
        {"DISPLAY, WAYLAND_DISPLAY", "the X11 or Wayland display to open the window on (one is needed)"},
        {"SDL_VIDEODRIVER", "SDL's video driver (x11, wayland), when SDL should not choose"},
        {"SDL_AUDIODRIVER", "SDL's sound driver; with no sound device the game plays silently"},
        {"XDG_DATA_HOME, HOME", "where the data folder is"},
        {"XDG_CACHE_HOME", "where the cache is"},
        {"VELKARO_SPEAK", "1: speak, as --speak does; 0: no speech, even with the desktop's screen reader on"},
        {"VELKARO_REDUCED_MOTION",
         "1: decorations stand still and transitions are instant; 0: they move, whatever "
         "the desktop says"},
        {"VELKARO_SELF_AD_BANNER_URL", "the folder the cross-promotion is fetched from, for this run"},
        {"VELKARO_FRAME_LOG", "a file to note each drawn frame's time in, for measuring"},
    };
    static constexpr Row Exits[] = {
        {"0", "quit in order; --help or --version; the running copy was brought to the front"},
        {"1", "no display, or no window could be opened on it; --import-progress: the code was refused"},
        {"2",
         "an unknown option, or an argument the game does not take; or a start that cannot go on, said on "
         "standard error and in a message box: another copy that could not be brought to the front, a data "
         "folder that cannot be used, the game's pictures missing"},
    };
    // Lays out a table as OptionLine does, but at a column the caller picks. At 28, the DISPLAY
    // row's left part is 26 characters long and just fits with two spaces, while the longest
    // variable name, 28 with its indent, moves its description to the next line.
    auto rows = [](std::span<const Row> table, size_t column) {
        std::string out;
        for (const Row& r : table) {
            std::string left = "  " + std::string(r.Left);
            left = left.size() + 2 > column ? left + "\n" + std::string(column, ' ')
                                            : left + std::string(column - left.size(), ' ');
            out += left + WrappedAt(r.Right, column);
        }
        return out;
    };

    // The usage lines are written and broken by hand, so unlike the lists below they do not follow
    // a change to OptionTable.
    std::string out =
        "Usage: velkaro [--speak] [--data-folder DIR]\n"
        "       velkaro --help | --version\n"
        "       velkaro --export-progress | --import-progress CODE [--data-folder DIR]\n"
        "\n"
        "Velkaro is an anagram word puzzle: 140 levels, each an English word with its\n"
        "letters shuffled, to put back in order. It opens a window on the desktop.\n"
        "\n"
        "Options:\n";
    // Three passes sort the rows by kind under their headings. This one takes whatever the other
    // two do not, so a row of a new kind appears among the ordinary options.
    for (const CommandLineOption& o : OptionTable)
        if (o.What != Kind::OtherRun && o.What != Kind::Command) out += OptionLine(o);
    out += "\nProgress commands, with no window (each the first argument):\n";
    for (const CommandLineOption& o : OptionTable)
        if (o.What == Kind::Command) out += OptionLine(o);
    out += "\nRuns of this program that the game starts itself (each the first argument):\n";
    for (const CommandLineOption& o : OptionTable)
        if (o.What == Kind::OtherRun) out += OptionLine(o);
    // The folder goes in without WrappedAt, which would break a path at its spaces. The two spaces
    // before the wrapped text are added here because WrappedAt indents only the lines after the
    // first.
    out += "\nData folder: $XDG_DATA_HOME/velkaro, else ~/.local/share/velkaro; here\n  " + dataFolder.string() + "\n" +
           "  " +
           WrappedAt(
               "settings.db keeps the progress, coins and choices; velkaro.log is the log; "
               "analytics/events.jsonl records play events on this machine. One running copy of the game "
               "owns the folder (velkaro.lock, velkaro.sock): starting another brings the running one's "
               "window to the front.",
               2);
    out += "Cache: $XDG_CACHE_HOME/velkaro, else ~/.cache/velkaro; here\n  " +
           (cacheFolder ? cacheFolder->string() : std::string("none (no home folder)")) + "\n" + "  " +
           WrappedAt("drawn pictures and the fonts found, kept to start faster; safe to delete.", 2);
    out += "\nEnvironment:\n" + rows(Environment, HelpColumn);
    out += "\n" + WrappedAt("Closing the window quits and saves, and so do SIGTERM, SIGINT and SIGHUP.", 0);
    // Exit codes are a single digit, so column 8 is enough and leaves more room for their long
    // descriptions.
    out += "\nExit status:\n" + rows(Exits, 8);
    out += WrappedAt(
        "SIGTERM, SIGINT or SIGHUP before play begins (before the window is up, or while a message "
        "box is shown) ends the program at once by that signal: a shell reports 128 + its number.",
        0);
    return out;
}

std::string VersionText()
{
    // The literals join at compile time, so VELKARO_VERSION must expand to a quoted string; a bare
    // number would not compile.
    return "Velkaro " VELKARO_VERSION "\n";
}

}  // namespace engine
