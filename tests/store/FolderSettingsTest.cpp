// The data folder's settings for a command with no window: a folder with nothing in it is read
// as a new player's and left as it was, one the game holds is refused with the game named, and
// writing makes what is missing and keeps what it saves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/desktop/store/FolderSettings.h"
#include "platform/desktop/store/SqliteSettingsStore.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

class FolderSettingsTest : public ::testing::Test {
protected:
    FolderSettingsTest()
    {
        root = fs::temp_directory_path() / ("velkaro-folder-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        folder = root / "velkaro";
    }
    ~FolderSettingsTest() override { fs::remove_all(root); }
    fs::path root, folder;
};

TEST_F(FolderSettingsTest, ReadingWhereNothingIsKeptReadsANewPlayersAndMakesNothing)
{
    for (bool folderExists : {false, true}) {
        SCOPED_TRACE(folderExists ? "an empty folder" : "no folder");
        if (folderExists) fs::create_directories(folder);
        std::string error;
        auto opened = FolderSettings::Open(folder, /*forWriting=*/false, error);
        ASSERT_TRUE(opened) << error;
        EXPECT_EQ(opened->Store->GetInt("currentLevel", -1), -1);
        EXPECT_EQ(fs::exists(folder), folderExists);
        if (folderExists) {
            EXPECT_TRUE(fs::is_empty(folder));
        }
    }
}

TEST_F(FolderSettingsTest, AFolderTheGameHoldsIsRefusedBothWays)
{
    fs::create_directories(folder);
    {
        SqliteSettingsStore::Open(folder / "settings.db")->SetInt("coins", 45);
    }
    std::string held;
    auto game = DataFolderLock::Acquire(folder, held);  // as a running game holds it
    ASSERT_TRUE(game) << held;
    for (bool forWriting : {false, true}) {
        std::string error;
        EXPECT_FALSE(FolderSettings::Open(folder, forWriting, error));
        EXPECT_NE(error.find("Velkaro is running"), std::string::npos) << error;
        EXPECT_NE(error.find("close it first"), std::string::npos) << error;
    }
    game.reset();
    std::string error;
    auto opened = FolderSettings::Open(folder, false, error);
    ASSERT_TRUE(opened) << error;
    EXPECT_EQ(opened->Store->GetInt("coins", 0), 45);
}

TEST_F(FolderSettingsTest, WritingMakesTheFolderAndTheFileAndKeepsWhatIsSaved)
{
    {
        std::string error;
        auto opened = FolderSettings::Open(folder, /*forWriting=*/true, error);
        ASSERT_TRUE(opened) << error;
        opened->Store->SetInt("currentLevel", 37);
        opened->Store->Save();
        EXPECT_FALSE(opened->Store->HasUnsavedChanges());
        std::string held;
        EXPECT_FALSE(DataFolderLock::Acquire(folder, held)) << "the folder is held while it is open";
    }
    EXPECT_EQ(SqliteSettingsStore::Open(folder / "settings.db")->GetInt("currentLevel", 0), 37);
}

}  // namespace
