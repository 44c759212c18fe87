#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/PictureHeader.h"
#include "platform/desktop/sdl/DesktopPlatform.h"
#include "platform/desktop/sdl/PictureLoader.h"
#include "platform/desktop/sdl/SdlImageDecoder.h"

namespace {

using namespace engine;

// ---- the platform: the data folder is owned by one copy ------------------------------------

class DesktopPlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        theFolder = std::filesystem::temp_directory_path() / ("velkaro-platform-" + std::to_string(::getpid()));
        std::filesystem::remove_all(theFolder);
    }
    void TearDown() override { std::filesystem::remove_all(theFolder); }
    std::unique_ptr<DesktopPlatform> Start(std::string& error)
    {
        DesktopPlatform::Options options;
        options.DataFolder = theFolder;
        options.Sound = false;
        return DesktopPlatform::Create(std::move(options), error);
    }
    std::filesystem::path theFolder;
};

TEST_F(DesktopPlatformTest, ASecondCopyOnTheSameDataFolderIsRefusedWithAReason)
{
    std::string error;
    auto first = Start(error);
    ASSERT_TRUE(first) << error;
    auto second = Start(error);
    EXPECT_FALSE(second);
    EXPECT_NE(error.find("already running"), std::string::npos) << error;
    first.reset();
    EXPECT_TRUE(Start(error)) << "the lock goes with the copy that held it";
}

TEST_F(DesktopPlatformTest, QuittingSavesWhatWasNotSavedYetAndKeepsALogFile)
{
    std::string error;
    {
        auto platform = Start(error);
        ASSERT_TRUE(platform) << error;
        platform->Settings().SetInt("coins", 42);  // no Save(): the orderly quit does it
        Log::Info("hello from the test");
        EXPECT_EQ(platform->DataDirectory(), theFolder);
        EXPECT_GT(platform->Monotonic().Seconds(), 0.0);
        EXPECT_GT(platform->Wall().Now().Year(), 2000);
    }
    auto again = Start(error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->Settings().GetInt("coins", 0), 42);
    EXPECT_TRUE(std::filesystem::exists(theFolder / "velkaro.log"));
}

// A save that found the file held by another program is tried again by the platform itself, so
// the change reaches the disk once the other program is done, though the player changes nothing
// more.
TEST_F(DesktopPlatformTest, AChangeAHeldFileDidNotTakeIsSavedOnceItIsFreeWithoutAnotherChange)
{
    std::string error;
    auto platform = Start(error);
    ASSERT_TRUE(platform) << error;
    platform->Settings().SetInt("coins", 50);
    platform->Settings().Save();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((theFolder / "settings.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT OR REPLACE INTO settings VALUES('other', 1)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    platform->Settings().SetInt("coins", 45);
    platform->Settings().Save();
    ASSERT_TRUE(platform->Settings().RetryWanted());
    platform->Update();
    EXPECT_LE(platform->SecondsUntilDue(), 0.25) << "the main loop wakes for the next try";
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    for (int i = 0; i < 100 && platform->Settings().HasUnsavedChanges(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        platform->Update();
    }
    EXPECT_FALSE(platform->Settings().HasUnsavedChanges());
    platform.reset();
    sqlite3* db = nullptr;
    sqlite3_open((theFolder / "settings.db").c_str(), &db);
    int coins = 0;
    sqlite3_exec(
        db, "SELECT value FROM settings WHERE key = 'coins'",
        [](void* out, int, char** values, char**) { return *static_cast<int*>(out) = std::atoi(values[0]), 0; }, &coins,
        nullptr);
    sqlite3_close(db);
    EXPECT_EQ(coins, 45);
}

// ---- a start that cannot write ---------------------------------------------------------------
//
// A start plays whenever the stored progress can be read: from memory when the data folder
// cannot be written, saying so at once (SaveFailing, which the game shows). Made without root or
// a file system image, as the store's tests do: RLIMIT_FSIZE refuses every write as a full disk
// does; a child that drops to "nobody" meets a read-only folder (root may write anything).

// Runs `work` in a child process; its exit status (0: every check in it held, else the number of
// the first that failed).
int InChild(const std::function<int()>& work)
{
    const pid_t child = ::fork();
    if (child == 0) ::_exit(work());
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

int AsNobody(const std::filesystem::path& folder, const std::function<int()>& work)
{
    return InChild([&]() -> int {
        if (::geteuid() == 0) {
            constexpr uid_t Nobody = 65534;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
                if (::lchown(entry.path().c_str(), Nobody, Nobody) != 0) return 90;
            if (::chown(folder.c_str(), Nobody, Nobody) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
                return 91;
        }
        return work();
    });
}

class StartThatCannotWrite : public DesktopPlatformTest {
protected:
    void SetUp() override
    {
        DesktopPlatformTest::SetUp();
        std::string error;
        auto platform = Start(error);
        ASSERT_TRUE(platform) << error;
        platform->Settings().SetInt("coins", 120);
        platform->Settings().SetInt("currentLevel", 37);
        platform->Settings().Save();
    }  // an orderly quit: the progress is in settings.db
    // In the child: started, playing the stored progress, saving known not to work; and a change
    // stays in memory.
    int PlaysFromMemory(bool expectRefusal = false)
    {
        std::string error;
        auto platform = Start(error);
        if (expectRefusal) return platform ? 10 : (error.find("holds no saved progress") != std::string::npos ? 0 : 11);
        if (!platform) {
            std::fprintf(stderr, "refused: %s\n", error.c_str());
            return 1;
        }
        SettingsStore& settings = platform->Settings();
        if (settings.GetInt("coins", 0) != 120 || settings.GetInt("currentLevel", 0) != 37) return 2;
        if (!settings.SaveFailing()) return 3;  // the player is told from the first frame
        settings.SetInt("coins", 119);
        settings.Save();
        if (settings.GetInt("coins", 0) != 119 || !settings.HasUnsavedChanges()) return 4;
        std::string second;
        if (Start(second) || second.find("already running") == std::string::npos) return 5;  // still one copy
        return 0;
    }
};

TEST_F(StartThatCannotWrite, OnAFullDiskPlaysTheStoredProgress)
{
    const int failed = InChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails (EFBIG) instead of ending the child
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return PlaysFromMemory();
    });
    EXPECT_EQ(failed, 0) << "check " << failed << " in the child failed";
    std::string error;
    auto again = Start(error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->Settings().GetInt("coins", 0), 120) << "the file is as it was";
    EXPECT_FALSE(again->Settings().SaveFailing());
}

TEST_F(StartThatCannotWrite, InAReadOnlyFolderPlaysTheStoredProgressWithOrWithoutItsLockFile)
{
    for (const bool lockFile : {true, false}) {
        SCOPED_TRACE(lockFile ? "the lock file is there" : "no lock file, and none can be made");
        if (!lockFile) std::filesystem::remove(theFolder / "velkaro.lock");
        const int failed = AsNobody(theFolder, [&] {
            std::filesystem::permissions(theFolder,
                                         std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
            return PlaysFromMemory();
        });
        EXPECT_EQ(failed, 0) << "check " << failed << " in the child failed";
        std::filesystem::permissions(theFolder, std::filesystem::perms::owner_all);
    }
}

TEST_F(StartThatCannotWrite, AFolderThatCannotBeWrittenAndHoldsNoProgressIsRefused)
{
    std::filesystem::remove(theFolder / "settings.db");
    const int failed = AsNobody(theFolder, [&] {
        std::filesystem::permissions(theFolder,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        return PlaysFromMemory(/*expectRefusal=*/true);
    });
    EXPECT_EQ(failed, 0) << "check " << failed << " in the child failed";
    std::filesystem::permissions(theFolder, std::filesystem::perms::owner_all);
}

TEST_F(DesktopPlatformTest, ADataFolderPathThatIsAFileIsRefusedNamingIt)
{
    std::ofstream(theFolder) << "not a folder";
    std::string error;
    EXPECT_FALSE(Start(error));
    EXPECT_NE(error.find("cannot be made"), std::string::npos) << error;
    EXPECT_NE(error.find(theFolder.string()), std::string::npos) << error;
    std::filesystem::remove(theFolder);
}

TEST_F(DesktopPlatformTest, TheDefaultDataFolderThatIsAFileIsRefusedInTheSameWords)
{
    // The message box shows this text: it names the folder and its reason, not the log.
    std::filesystem::create_directories(theFolder);
    std::ofstream(theFolder / "velkaro") << "not a folder";
    const char* before = std::getenv("XDG_DATA_HOME");
    const std::string saved = before ? before : "";
    ::setenv("XDG_DATA_HOME", theFolder.c_str(), 1);
    std::string error;
    DesktopPlatform::Options options;
    options.Sound = false;
    EXPECT_FALSE(DesktopPlatform::Create(std::move(options), error));
    if (before)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    EXPECT_NE(error.find((theFolder / "velkaro").string() + " cannot be made"), std::string::npos) << error;
    EXPECT_EQ(error.find("messages above"), std::string::npos) << error;
}

// ---- decoding pictures ---------------------------------------------------------------------

std::vector<uint8_t> PngOf(int w, int h, uint32_t argb)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    std::vector<uint8_t> bytes(1 << 16);
    SDL_RWops* rw = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
    IMG_SavePNG_RW(s, rw, 0);
    bytes.resize(static_cast<size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return bytes;
}

TEST(SdlImageDecoder, DecodesPngToRgbaAndRefusesEverythingElse)
{
    SdlImageDecoder decoder;
    const std::vector<uint8_t> png = PngOf(3, 2, 0xFF102030);
    const auto bitmap = decoder.Decode(png, {}).Pixels;
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->Width, 3);
    EXPECT_EQ(bitmap->Height, 2);
    ASSERT_EQ(bitmap->Pixels.size(), 24u);
    EXPECT_EQ(bitmap->Pixels[0], 0x10);  // R G B A, in that order
    EXPECT_EQ(bitmap->Pixels[1], 0x20);
    EXPECT_EQ(bitmap->Pixels[2], 0x30);
    EXPECT_EQ(bitmap->Pixels[3], 0xFF);

    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>";
    const std::vector<uint8_t> garbage{'h', 'e', 'l', 'l', 'o'};
    const std::vector<uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    for (const std::vector<uint8_t>& bad : {std::vector<uint8_t>(svg.begin(), svg.end()), garbage, truncated, {}}) {
        const DecodedPicture refused = decoder.Decode(bad, {});
        EXPECT_FALSE(refused.Pixels);
        EXPECT_TRUE(refused.Refused) << "the bytes are at fault";
    }
}

// PNG's chunk checksum (CRC-32, as zlib computes it), so that a forged header is a valid one.
uint32_t Crc32(const uint8_t* data, size_t size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A real PNG whose IHDR claims another size, its checksum made right: only the header lies.
std::vector<uint8_t> WithClaimedSize(std::vector<uint8_t> png, uint32_t w, uint32_t h)
{
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<uint8_t>(w >> (24 - 8 * i));
        png[20 + i] = static_cast<uint8_t>(h >> (24 - 8 * i));
    }
    const uint32_t crc = Crc32(png.data() + 12, 17);  // the chunk type and its 13 bytes
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    return png;
}

// Without the header check SDL_image would allocate 60000 x 60000 x 4 bytes (and the sanitiser
// would stop the suite); with it nothing is decoded at all.
TEST(SdlImageDecoder, RefusesAPictureOverTheLimitFromItsHeaderAlone)
{
    SdlImageDecoder decoder;
    const std::vector<uint8_t> png = PngOf(3, 2, 0xFF102030);
    ASSERT_TRUE(decoder.Decode(WithClaimedSize(png, 3, 2), {}).Pixels) << "the forging itself keeps a good PNG good";
    EXPECT_FALSE(decoder.Decode(WithClaimedSize(png, 60000, 60000), {}).Pixels);
    EXPECT_FALSE(decoder.Decode(WithClaimedSize(png, PictureHeader::MaxSide + 1, 2), {}).Pixels);
    EXPECT_FALSE(decoder.Decode(png, PictureLimits{2, 2}).Pixels) << "the caller's own limits hold as well";
}

TEST(PictureHeader, ReadsTheSizeOfPicturesSdlImageWrites)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 37, 11, 32, SDL_PIXELFORMAT_ARGB8888);
    std::vector<uint8_t> jpeg(1 << 16);
    SDL_RWops* rw = SDL_RWFromMem(jpeg.data(), static_cast<int>(jpeg.size()));
    ASSERT_EQ(IMG_SaveJPG_RW(s, rw, 0, 90), 0) << IMG_GetError();
    jpeg.resize(static_cast<size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);

    const auto fromJpeg = PictureHeader::Read(jpeg);
    ASSERT_TRUE(fromJpeg);
    EXPECT_EQ(fromJpeg->Format, PictureFormat::Jpeg);
    EXPECT_EQ(fromJpeg->Width, 37);
    EXPECT_EQ(fromJpeg->Height, 11);
    const auto fromPng = PictureHeader::Read(PngOf(5, 4, 0xFF000000));
    ASSERT_TRUE(fromPng);
    EXPECT_EQ(fromPng->Format, PictureFormat::Png);
    EXPECT_EQ(fromPng->Width, 5);
    EXPECT_EQ(fromPng->Height, 4);
    const auto decoded = SdlImageDecoder().Decode(jpeg, {}).Pixels;
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Width, 37);
}

TEST(PictureLoader, AssetPathsStayInsideTheAssetsFolder)
{
    for (const char* ok : {"coin.svg", "icons/bulb.svg", "a/b/c.png"})
        EXPECT_TRUE(PictureLoader::IsSafeAssetPath(ok)) << ok;
    for (const char* bad : {"", "/etc/passwd", "../secret.png", "icons/../../x.svg", ".."})
        EXPECT_FALSE(PictureLoader::IsSafeAssetPath(bad)) << bad;
}

TEST(PictureLoader, SvgIsRasterisedAtTheAskedSizeAndBitmapsShowTheirSubRectangle)
{
    ASSERT_EQ(SDL_Init(0), 0);
    PictureLoader loader(VELKARO_TEST_ASSETS);
    const Picture coin = Picture::FromAsset("coin.svg");
    ASSERT_TRUE(loader.NaturalSize(coin));
    SurfacePtr big = loader.Load(coin, 300, 300);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->w, 300);
    EXPECT_EQ(big->h, 300);

    // 2 x 2: top row red, bottom row blue; the sub-rectangle counts from the bottom-left.
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->Width = 2;
    bitmap->Height = 2;
    bitmap->Pixels = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    Picture bottom;
    bottom.Pixels = bitmap;
    bottom.SubWidth = 2;
    bottom.SubHeight = 1;
    SurfacePtr strip = loader.Load(bottom, 2, 1);
    ASSERT_TRUE(strip);
    const uint32_t px = *static_cast<const uint32_t*>(strip->pixels);
    EXPECT_EQ(px & 0xFFFFFF, 0x0000FFu);  // blue: the bottom row
    SDL_Quit();
}

}  // namespace
