/*
 * Carries out the two progress commands on a store the caller has opened, in steps: Requested
 * looks at the first argument, Parse builds the request, Refusal tests a code without touching a
 * store, and Export or Import does the work. Nothing here prints or exits. Parse reports a failure
 * through its error argument, the others through a Result with an exit code and a text.
 */
#include "state/ProgressCommand.h"

#include "state/ProgressTransfer.h"
#include "state/TransferCode.h"

namespace velkaro {

bool ProgressCommand::Requested(int argc, const char* const* argv)
{
    if (argc < 2 || !argv[1]) return false;
    const std::string_view first = argv[1];
    return first == ExportFlag || first == ImportFlag;
}

std::optional<ProgressCommand::Request> ProgressCommand::Parse(const std::vector<std::string>& arguments,
                                                               std::string& error)
{
    Request request;
    if (arguments.empty() || (arguments[0] != ExportFlag && arguments[0] != ImportFlag)) {
        error = "usage:\n" + Usage();
        return std::nullopt;
    }
    request.Import = arguments[0] == ImportFlag;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (word == "--data-folder") {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                error = "--data-folder needs a folder";
                return std::nullopt;
            }
            // Stepping past the folder here keeps it from being read as part of the code. A
            // repeated flag replaces the earlier folder.
            request.DataFolder = arguments[++i];
        } else if (request.Import && !word.starts_with("-")) {
            request.Code += word;  // "323PK XTRCP ..." typed without quotes is the same code
        } else {
            // Export takes no code, so for it a plain word ends here too, not just an unknown
            // flag.
            error = "unexpected \"" + word + "\" after " + arguments[0] + " (see velkaro --help)";
            return std::nullopt;
        }
    }
    if (request.Import && request.Code.empty()) {
        error = std::string(ImportFlag) + " needs the code, as Move progress shows it: velkaro " +
                std::string(ImportFlag) + " XXXXX-XXXXX-XXXXX-XXXXX";
        return std::nullopt;
    }
    return request;
}

std::string ProgressCommand::Usage()
{
    return "  velkaro --export-progress [--data-folder DIR]\n"
           "      print the transfer code of the progress kept in the data folder\n"
           "  velkaro --import-progress CODE [--data-folder DIR]\n"
           "      replace that progress with the one a transfer code holds\n";
}

std::optional<ProgressCommand::Result> ProgressCommand::Refusal(std::string_view code)
{
    const TransferCode::Reading read = TransferCode::Decode(code);
    if (read.Progress) return std::nullopt;
    return Result{CodeRefused, read.Message + " Nothing was changed.\n"};
}

ProgressCommand::Result ProgressCommand::Export(const engine::SettingsStore& store)
{
    // Read brings the stored values into the ranges that Encode asserts.
    return {Done, TransferCode::Encode(ProgressTransfer::Read(store)) + "\n"};
}

ProgressCommand::Result ProgressCommand::Import(engine::SettingsStore& store, std::string_view code)
{
    // Tested here as well, even if the caller has already asked Refusal, because the lines below
    // dereference read.Progress.
    if (std::optional<Result> refused = Refusal(code)) return *refused;
    const TransferCode::Reading read = TransferCode::Decode(code);
    // Taken before Write replaces the values, since the closing message names the old progress.
    const TransferredProgress before = ProgressTransfer::Read(store);
    if (!ProgressTransfer::Write(store, *read.Progress))
        return {CannotRun, "The progress could not be saved, so nothing was changed (see the log).\n"};
    return {Done, "Restored " + ProgressTransfer::Summary(*read.Progress) + " (the data folder had " +
                      ProgressTransfer::Summary(before) + ").\n"};
}

}  // namespace velkaro
