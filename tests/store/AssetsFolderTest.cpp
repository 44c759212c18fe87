// The game finds its pictures from where its binary lies: the installed layout (games/ beside
// share/velkaro/), the build tree (the source's assets/), or any prefix. When none is there it
// says which folders it looked in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/desktop/store/AssetsFolder.h"

namespace {

namespace fs = std::filesystem;

// Runs FindAssetsFolder against small folder trees made under a temporary root, with prefix/games
// playing the folder of the binary. Each test makes the folders it needs, searches a
// colon-separated path, and checks the result, the log line or both. SetUp and TearDown put a
// capturing sink in the shared log and clear the tree, so no test sees another's folders. The last
// test stands apart and asks for the real folder of the running binary.
class AssetsFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps two runs at once apart. Tests within one run share the name, which
        // is why the folder is removed before it is made.
        root = fs::temp_directory_path() / ("velkaro-assets-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "prefix" / "games");
        engine::Log::AddSink(log);
        engine::Log::SetStandardErrorEnabled(false);
    }
    void TearDown() override
    {
        // The log is reached through static calls and outlives the fixture, so both settings are
        // undone here or later tests would inherit them.
        engine::Log::SetStandardErrorEnabled(true);
        engine::Log::RemoveSink(log);
        fs::remove_all(root);
    }
    fs::path root;
    std::shared_ptr<engine::CapturingLogSink> log = std::make_shared<engine::CapturingLogSink>();
};

TEST_F(AssetsFolderTest, TakesTheFirstFolderOfTheSearchPathThatExists)
{
    struct Case {
        const char* what;
        std::vector<const char*> present;  // folders made under root
        const char* plainFile;             // a file (not a folder) made under root, or null
        const char* searchPath;
        const char* expected;  // under root
    };
    const Case cases[] = {
        {"installed under a prefix",
         {"prefix/share/velkaro"},
         nullptr,
         "../share/velkaro:../../source/assets",
         "prefix/share/velkaro"},
        {"in the build tree", {"source/assets"}, nullptr, "../share/velkaro:../../source/assets", "source/assets"},
        {"both: the installed layout wins",
         {"prefix/share/velkaro", "source/assets"},
         nullptr,
         "../share/velkaro:../../source/assets",
         "prefix/share/velkaro"},
        {"empty entries are skipped", {"source/assets"}, nullptr, "::../../source/assets:", "source/assets"},
        {"a plain file is not a folder",
         {"source/assets"},
         "prefix/share/velkaro",
         "../share/velkaro:../../source/assets",
         "source/assets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one root, and a folder left by the case before could win the search.
        // prefix/games stays, as every search starts there.
        fs::remove_all(root / "prefix" / "share");
        fs::remove_all(root / "source");
        for (const char* folder : c.present) fs::create_directories(root / folder);
        if (c.plainFile) {
            // Only the parent is made as a folder, so that the last name can be a plain file.
            fs::create_directories((root / c.plainFile).parent_path());
            std::ofstream(root / c.plainFile) << "not a folder";
        }
        const auto found = engine::FindAssetsFolder(root / "prefix" / "games", c.searchPath);
        ASSERT_TRUE(found.has_value());
        // The result is expected with its ".." resolved: prefix/games/../share/velkaro comes back
        // as prefix/share/velkaro.
        EXPECT_EQ(*found, (root / c.expected).lexically_normal());
        EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "Pictures from " + found->string()));
    }
}

TEST_F(AssetsFolderTest, AnAbsoluteEntryStandsAsItIs)
{
    fs::create_directories(root / "elsewhere");
    // The relative entry comes first and does not exist, so the search has to pass it to reach the
    // absolute one.
    const std::string searchPath = "../share/velkaro:" + (root / "elsewhere").string();
    EXPECT_EQ(engine::FindAssetsFolder(root / "prefix" / "games", searchPath), root / "elsewhere");
}

TEST_F(AssetsFolderTest, NamesEveryFolderItLookedInWhenNoneExists)
{
    const auto found = engine::FindAssetsFolder(root / "prefix" / "games", "../share/velkaro:../../source/assets");
    EXPECT_FALSE(found.has_value());
    // The folders are named resolved, in the order of the search path, with a comma between them.
    const std::string expected = "The game's pictures are missing: looked in " +
                                 (root / "prefix" / "share" / "velkaro").string() + ", " +
                                 (root / "source" / "assets").string();
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, expected));
}

TEST_F(AssetsFolderTest, AnEmptySearchPathFindsNothingAndSaysSo)
{
    EXPECT_FALSE(engine::FindAssetsFolder(root, "").has_value());
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "looked in no folder"));
}

TEST(ExecutableFolder, IsTheFolderOfTheRunningBinary)
{
    const fs::path folder = engine::ExecutableFolder();
    // An empty path must stop the test here, or the next check would look for store_tests in the
    // working directory.
    ASSERT_FALSE(folder.empty());
    // Relies on the test binary being called store_tests, so renaming it means changing this line.
    EXPECT_TRUE(fs::is_regular_file(folder / "store_tests")) << folder;
}

}  // namespace
