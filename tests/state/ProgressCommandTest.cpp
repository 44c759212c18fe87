// The command line's progress commands over a settings store: what they accept, what they print
// and with which exit code, and that a refused code or a save that does not go through leaves the
// store as it was.
#include <gtest/gtest.h>

#include "state/ProgressCommand.h"
#include "state/ProgressTransfer.h"
#include "state/TransferCode.h"

namespace velkaro {
namespace {

// Two groups of tests share this file. The parse cases send one Arguments row at a time through
// ProgressCommand::Parse and touch no store. The others run Export or Import on a Store kept in
// memory, then check the exit code, the printed text and what the store holds afterwards. Store
// counts the saves that go through and can be made to fail them, so a test saves its starting
// values first and turns on Refuse only after that.
struct Arguments {
    std::vector<std::string> Given;
    bool Parses;
    bool Import;
    std::string Code;
    std::string DataFolder;  // "" for none
    const char* Says;        // a part of the error when it does not parse
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Arguments; a failing row is then named by its command line instead of its raw bytes.
void PrintTo(const Arguments& a, std::ostream* os)
{
    for (const std::string& word : a.Given) *os << word << ' ';
}

class ProgressCommandParse : public ::testing::TestWithParam<Arguments> {};

TEST_P(ProgressCommandParse, TakesTheTwoCommandsAndNothingElse)
{
    std::string error;
    const auto request = ProgressCommand::Parse(GetParam().Given, error);
    // On a mismatch this stops the test, so the request below is not dereferenced when it is
    // empty. Rows that do not parse end at the return, and their Import, Code and DataFolder are
    // not compared.
    ASSERT_EQ(request.has_value(), GetParam().Parses) << error;
    if (!request) {
        EXPECT_NE(error.find(GetParam().Says), std::string::npos) << error;
        return;
    }
    EXPECT_EQ(request->Import, GetParam().Import);
    EXPECT_EQ(request->Code, GetParam().Code);
    // An absent folder and an empty one look the same here, which is why "" can stand for none in
    // the rows.
    EXPECT_EQ(request->DataFolder.value_or("").string(), GetParam().DataFolder);
}

// A code given as several words is joined without separators and keeps its case: 323pk xtrcp vxyac
// jfapy becomes 323pkxtrcpvxyacjfapy. An option ends the code, so --import-progress followed
// directly by --data-folder has no code at all.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ProgressCommandParse,
    ::testing::Values(
        Arguments{{"--export-progress"}, true, false, "", "", ""},
        Arguments{{"--export-progress", "--data-folder", "/tmp/v"}, true, false, "", "/tmp/v", ""},
        Arguments{{"--import-progress", "323PK-XTRCP-VXYAC-JFAPY"}, true, true, "323PK-XTRCP-VXYAC-JFAPY", "", ""},
        Arguments{{"--import-progress", "323pk", "xtrcp", "vxyac", "jfapy", "--data-folder", "d"},
                  true,
                  true,
                  "323pkxtrcpvxyacjfapy",
                  "d",
                  ""},
        Arguments{{"--import-progress"}, false, true, "", "", "needs the code"},
        Arguments{{"--import-progress", "--data-folder", "d"}, false, true, "", "", "needs the code"},
        Arguments{{"--export-progress", "CODE"}, false, false, "", "", "unexpected \"CODE\""},
        Arguments{{"--export-progress", "--data-folder"}, false, false, "", "", "needs a folder"},
        Arguments{{"--import-progress", "A", "--verbose"}, false, true, "", "", "unexpected \"--verbose\""},
        Arguments{{"--play"}, false, false, "", "", "usage"}));

TransferredProgress Elsewhere()
{
    TransferredProgress p;
    p.CurrentLevel = 37;
    p.Coins = 120;
    p.Language = Globals::LangBritish;
    p.RevealedPositions = {2, 5};
    return p;
}

class Store : public engine::SettingsStore {
public:
    bool Refuse = false;
    int Persisted = 0;

protected:
    // The throw comes before the count, so Persisted holds only the saves that went through.
    void Persist(const std::vector<Change>&) override
    {
        if (Refuse) throw std::runtime_error("the disk is full");
        ++Persisted;
    }
};

TEST(ProgressCommand, ExportPrintsTheCodeOfWhatIsStored)
{
    Store store;
    store.SetInt("currentLevel", 12);
    store.SetInt("coins", 45);
    store.Save();
    const ProgressCommand::Result result = ProgressCommand::Export(store);
    EXPECT_EQ(result.ExitCode, ProgressCommand::Done);
    ASSERT_EQ(result.Text.back(), '\n');
    // The printed text is decoded whole, newline included, as it would be when pasted back.
    const TransferCode::Reading read = TransferCode::Decode(result.Text);
    ASSERT_TRUE(read.Progress) << read.Message;
    EXPECT_EQ(read.Progress->CurrentLevel, 12);
    EXPECT_EQ(read.Progress->Coins, 45);
    EXPECT_FALSE(store.HasUnsavedChanges());
}

TEST(ProgressCommand, ImportSaysWhatItRestoredAndWhatWasThere)
{
    Store store;
    store.SetInt("currentLevel", 12);
    store.SetInt("coins", 45);
    store.Save();
    const ProgressCommand::Result result = ProgressCommand::Import(store, TransferCode::Encode(Elsewhere()));
    EXPECT_EQ(result.ExitCode, ProgressCommand::Done);
    EXPECT_EQ(result.Text, "Restored level 37, 120 coins (the data folder had level 12, 45 coins).\n");
    EXPECT_EQ(ProgressTransfer::Read(store), Elsewhere());
    EXPECT_EQ(store.Persisted, 2) << "the arranging save, then one for the whole progress";
}

TEST(ProgressCommand, ARefusedCodeSaysWhyAndChangesNothing)
{
    Store store;
    store.SetInt("coins", 45);
    store.Save();
    std::string code = TransferCode::Normalise(TransferCode::Encode(Elsewhere()));
    // Swapping two neighbours damages the code without changing its length or letters. Equal
    // neighbours would leave it as it was, so another pair is swapped in that case.
    std::swap(code[3], code[4]);
    if (code[3] == code[4]) std::swap(code[5], code[6]);
    const ProgressCommand::Result result = ProgressCommand::Import(store, code);
    EXPECT_EQ(result.ExitCode, ProgressCommand::CodeRefused);
    EXPECT_NE(result.Text.find("damaged"), std::string::npos) << result.Text;
    EXPECT_NE(result.Text.find("Nothing was changed."), std::string::npos) << result.Text;
    EXPECT_EQ(store.GetInt("coins", 0), 45);
    EXPECT_FALSE(store.HasUnsavedChanges());
    // The one save is the arranging one above; a refused code must not reach Persist.
    EXPECT_EQ(store.Persisted, 1);
}

// The store then holds the old values only, so whatever saves it later (its close) writes nothing new.
TEST(ProgressCommand, AnImportThatCannotBeSavedFailsAndLeavesTheOldValues)
{
    Store store;
    store.SetInt("coins", 45);
    store.Save();
    // Set only after the first save, so 45 coins are already stored when the import fails.
    store.Refuse = true;
    const ProgressCommand::Result result = ProgressCommand::Import(store, TransferCode::Encode(Elsewhere()));
    EXPECT_EQ(result.ExitCode, ProgressCommand::CannotRun);
    EXPECT_NE(result.Text.find("could not be saved"), std::string::npos) << result.Text;
    EXPECT_EQ(store.GetInt("coins", 0), 45);
    // This key was never stored, so the default 1 must come back and not the 37 of the import.
    EXPECT_EQ(store.GetInt("currentLevel", 1), 1);
}

}  // namespace
}  // namespace velkaro
