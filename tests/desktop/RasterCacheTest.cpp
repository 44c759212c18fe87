// Pictures kept on disk between runs: a kept raster comes back pixel for pixel, and anything
// that does not match what it was made from, or was damaged on disk, is never shown: it is
// dropped and the picture is rasterised again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/desktop/sdl/RasterCache.h"

namespace {

namespace fs = std::filesystem;
using engine::RasterCache;
using engine::SurfacePtr;

// Gives each test an empty folder with a small source picture in it. The cache itself goes in a
// subfolder that is not made here, so the first Store has to create it.
class RasterCacheTest : public ::testing::Test {
protected:
    RasterCacheTest()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep parallel runs apart; a folder left by an earlier
        // process with the same id is cleared first.
        root = fs::temp_directory_path() / ("velkaro-raster-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(root);
        fs::create_directories(root);
        source = root / "background.svg";
        WriteSource("<svg width=\"10\" height=\"10\"/>");
    }
    ~RasterCacheTest() override
    {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Replaces the whole file, and the unnamed stream closes at once, so the next cache call sees
    // the new text.
    void WriteSource(const std::string& text) { std::ofstream(source, std::ios::binary) << text; }

    // A picture whose every pixel differs from its neighbours, in the canvas format.
    static SurfacePtr Pattern(int w, int h, uint32_t seed = 7)
    {
        // Each pixel is a start value from the seed plus 40503 times its index, wrapping at 32
        // bits. At width 540 the pixel to the right differs by 40503 and the one below by 540 *
        // 40503 = 21871620, so a shifted or swapped row shows. The pitch is in bytes, hence the
        // division by 4.
        SurfacePtr s = engine::MakeSurface(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x] =
                    seed * 2654435761u + static_cast<uint32_t>(y * w + x) * 40503u;
        return s;
    }
    // Compares row by row, w * 4 bytes each, because the two pitches may differ and any padding
    // after a row holds no picture.
    static bool SamePixels(const SDL_Surface& a, const SDL_Surface& b)
    {
        if (a.w != b.w || a.h != b.h) return false;
        for (int y = 0; y < a.h; ++y)
            if (std::memcmp(static_cast<const uint8_t*>(a.pixels) + y * a.pitch,
                            static_cast<const uint8_t*>(b.pixels) + y * b.pitch, static_cast<size_t>(a.w) * 4) != 0)
                return false;
        return true;
    }

    fs::path root, source;
};

TEST_F(RasterCacheTest, AKeptRasterComesBackPixelForPixelInTheNextRun)
{
    const SurfacePtr picture = Pattern(540, 960);
    // This cache is a temporary, gone at the end of the statement, so the next one can know only
    // what is on disk.
    ASSERT_TRUE(RasterCache(root / "cache").Store("backgrounds/soft.svg", source, *picture));
    RasterCache nextRun(root / "cache");
    SurfacePtr kept = nextRun.Load("backgrounds/soft.svg", source, 540, 960);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->format->format, engine::CanvasPixelFormat);
    EXPECT_TRUE(SamePixels(*kept, *picture));
    EXPECT_FALSE(nextRun.Load("backgrounds/soft.svg", source, 541, 960)) << "another size is another raster";
    EXPECT_FALSE(nextRun.Load("backgrounds/other.svg", source, 540, 960)) << "another asset";
}

// The XDG rule: $XDG_CACHE_HOME when it is an absolute path, else ~/.cache.
TEST_F(RasterCacheTest, TheCacheFolderFollowsXdgCacheHome)
{
    const char* savedXdg = std::getenv("XDG_CACHE_HOME");
    // Copied, because the setenv calls below may make the pointer from getenv invalid; after them
    // savedXdg serves only to tell set from unset.
    const std::string xdg = savedXdg ? savedXdg : "";
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    struct Case {
        const char* Xdg;  // null: unset
        const char* Home;
        std::optional<fs::path> Expected;
    };
    const Case cases[] = {
        {"/var/cache/me", "/home/me", fs::path("/var/cache/me/velkaro")},
        {nullptr, "/home/me", fs::path("/home/me/.cache/velkaro")},
        {"relative/cache", "/home/me", fs::path("/home/me/.cache/velkaro")},  // not absolute: ignored
        {"", "/home/me", fs::path("/home/me/.cache/velkaro")},
        {nullptr, "", std::nullopt},
    };
    for (const Case& c : cases) {
        if (c.Xdg)
            ::setenv("XDG_CACHE_HOME", c.Xdg, 1);
        else
            ::unsetenv("XDG_CACHE_HOME");
        ::setenv("HOME", c.Home, 1);
        EXPECT_EQ(RasterCache::DefaultFolder(), c.Expected) << (c.Xdg ? c.Xdg : "(unset)") << " / " << c.Home;
    }
    // The environment belongs to the whole process, so it is put back for the tests that run after
    // this one.
    if (savedXdg)
        ::setenv("XDG_CACHE_HOME", xdg.c_str(), 1);
    else
        ::unsetenv("XDG_CACHE_HOME");
    ::setenv("HOME", home.c_str(), 1);
}

// A 38 by 38 picture has 1444 pixels and is turned away, while the 200 by 100 one used further
// down, with 20000, is kept. Store reports the refusal as false, so false does not always mean a
// disk error.
TEST_F(RasterCacheTest, SmallPicturesAreNotKept)
{
    RasterCache cache(root / "cache");
    EXPECT_FALSE(cache.Store("icons/coin.svg", source, *Pattern(38, 38)));
    EXPECT_FALSE(cache.Load("icons/coin.svg", source, 38, 38));
}

TEST_F(RasterCacheTest, WhatDoesNotMatchOrWasDamagedIsDroppedNotShown)
{
    // Spoil gets both paths because the first case alters the source and the others the kept file.
    // The lambdas capture nothing, which lets them convert to plain function pointers.
    struct Case {
        const char* What;
        void (*Spoil)(const fs::path& file, const fs::path& source);
    };
    const Case cases[] = {
        {"the picture was changed since",
         [](const fs::path&, const fs::path& src) {
             // The new text is exactly as long as the old, so the file's size alone cannot give
             // the change away.
             std::ofstream(src, std::ios::binary) << "<svg width=\"12\" height=\"10\"/>";
         }},
        {"a pixel flipped on disk",
         [](const fs::path& file, const fs::path&) {
             // Opened for reading as well as writing, since opening for output alone would empty
             // the file.
             std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
             const auto middle = static_cast<std::streamoff>(fs::file_size(file) / 2);
             f.seekg(middle);
             const char was = static_cast<char>(f.get());
             // Reading the byte moved the position on by one, and a file stream needs a seek
             // between a read and a write anyway.
             f.seekp(middle);
             // Flips a single bit and leaves the length as it was, so only a check of the contents
             // can notice.
             f.put(static_cast<char>(was ^ 0x10));
         }},
        {"the file was cut short",
         [](const fs::path& file, const fs::path&) { fs::resize_file(file, fs::file_size(file) - 100); }},
        {"the file has more than pixels",
         [](const fs::path& file, const fs::path&) { std::ofstream(file, std::ios::binary | std::ios::app) << "x"; }},
        {"the file is not a raster at all",
         [](const fs::path& file, const fs::path&) {
             std::ofstream(file, std::ios::binary | std::ios::trunc) << "hello";
         }},
    };
    for (const Case& c : cases) {
        // Undoes the first case's change, so every case starts from the same source and a freshly
        // stored raster.
        WriteSource("<svg width=\"10\" height=\"10\"/>");
        RasterCache cache(root / "cache");
        ASSERT_TRUE(cache.Store("backgrounds/soft.svg", source, *Pattern(300, 200))) << c.What;
        const fs::path file = cache.FileFor("backgrounds/soft.svg", 300, 200);
        ASSERT_TRUE(fs::exists(file));
        c.Spoil(file, source);
        EXPECT_FALSE(cache.Load("backgrounds/soft.svg", source, 300, 200)) << c.What;
        EXPECT_FALSE(fs::exists(file)) << c.What << ": removed, to be made afresh";
    }
}

TEST_F(RasterCacheTest, AFolderThatCannotBeWrittenOnlyMeansNoCache)
{
    // A plain file stands where a folder is needed, so creating the cache folder fails even for a
    // user whom permissions would not stop.
    std::ofstream(root / "a-file") << "in the way";
    RasterCache cache(root / "a-file" / "cache");
    EXPECT_FALSE(cache.Store("backgrounds/soft.svg", source, *Pattern(300, 200)));
    EXPECT_FALSE(cache.Load("backgrounds/soft.svg", source, 300, 200));
}

TEST_F(RasterCacheTest, KeepsAtMostMaxFilesDroppingTheOldest)
{
    RasterCache cache(root / "cache");
    const SurfacePtr first = Pattern(200, 100);
    ASSERT_TRUE(cache.Store("backgrounds/soft.svg", source, *first));
    // Files written in quick succession can carry nearly the same time; an hour's difference
    // leaves no doubt which is oldest.
    fs::last_write_time(cache.FileFor("backgrounds/soft.svg", 200, 100),
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    // Each width makes its own file. With the first picture that is MaxFiles + 5 stores, so five
    // must have been dropped by the end.
    for (int i = 1; i <= RasterCache::MaxFiles + 4; ++i)
        ASSERT_TRUE(cache.Store("backgrounds/soft.svg", source, *Pattern(200 + i, 100)));
    int files = 0;
    for (const auto& entry : fs::directory_iterator(root / "cache")) files += entry.path().extension() == ".raster";
    EXPECT_EQ(files, RasterCache::MaxFiles);
    EXPECT_FALSE(fs::exists(cache.FileFor("backgrounds/soft.svg", 200, 100))) << "the oldest went first";
    // The newest raster must survive the clearing that its own Store set off.
    EXPECT_TRUE(cache.Load("backgrounds/soft.svg", source, 200 + RasterCache::MaxFiles + 4, 100));
}

}  // namespace
