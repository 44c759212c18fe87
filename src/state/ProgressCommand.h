// ProgressCommand: the transfer code on the desktop's command line, with no window:
//     velkaro --export-progress [--data-folder DIR]
//     velkaro --import-progress CODE [--data-folder DIR]
// Export prints the code of the progress kept in the data folder. Import reads the code as the
// game does (TransferCode.h), replaces that progress in one save and says what it restored and
// what was there; a code it cannot use is refused with the reason, and the folder is left as it
// was. The caller opens the folder's settings, holding its lock as a running game does, so
// neither runs beside the game.
//
// Exit codes: 0 done; 1 the code was refused; 2 the command line is wrong or the data folder
// cannot be used (the game holds it, it cannot be written, the save did not go through).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SettingsStore.h"

namespace velkaro {

class ProgressCommand {
public:
    static constexpr std::string_view ExportFlag = "--export-progress";
    static constexpr std::string_view ImportFlag = "--import-progress";
    static constexpr int Done = 0, CodeRefused = 1, CannotRun = 2;

    struct Request {
        bool Import = false;
        std::string Code;                                 // as given; the words of a code typed apart are joined
        std::optional<std::filesystem::path> DataFolder;  // else the usual one
    };
    struct Result {
        int ExitCode = Done;
        std::string Text;  // for standard output when done, for standard error otherwise
    };

    // True when the program was started for one of the two (its first argument is a flag).
    static bool Requested(int argc, const char* const* argv);
    // `arguments`: everything after the program's name. Nullopt, with `error`, when malformed.
    static std::optional<Request> Parse(const std::vector<std::string>& arguments, std::string& error);
    static std::string Usage();  // the lines --help gives the two

    // What to say when `code` cannot be used; nullopt when it can. Asked before the folder is
    // opened, so that a refused code leaves the folder's files exactly as they were.
    static std::optional<Result> Refusal(std::string_view code);
    static Result Export(const engine::SettingsStore& store);
    static Result Import(engine::SettingsStore& store, std::string_view code);
};

}  // namespace velkaro
