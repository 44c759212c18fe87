// The size read from an SVG's root element is the size SDL_image's rasteriser gives it.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/desktop/sdl/SurfacePtr.h"
#include "platform/render/SvgSize.h"

namespace {

// Every picture the game ships: the size read here equals the rasteriser's natural size.
TEST(SvgSize, AgreesWithTheRasteriserOnEveryShippedPicture)
{
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VELKARO_GAME_ASSETS)) {
        if (entry.path().extension() != ".svg") continue;
        const auto size = engine::SvgSizeOfFile(entry.path());
        ASSERT_TRUE(size.has_value()) << entry.path();
        engine::SurfacePtr raster(IMG_Load(entry.path().c_str()));
        ASSERT_TRUE(raster) << entry.path() << ": " << IMG_GetError();
        EXPECT_EQ(size->W, raster->w) << entry.path();
        EXPECT_EQ(size->H, raster->h) << entry.path();
        ++checked;
    }
    EXPECT_GT(checked, 10) << "the game's pictures were not found";
}

}  // namespace
