// SvgSize: an SVG picture's own size read from its root element, without rasterising it. The
// renderer asks every picture's natural size before it draws one, and rasterising a whole SVG
// just to learn two numbers was most of the game's start-up.
//
// The size is what SDL_image's rasteriser takes: the root's width and height in pixels (plain
// numbers or "px"), else the viewBox's width and height, each rounded up as the rasteriser
// rounds them. nullopt when the text has no <svg>
// root, or gives a size in other units, a percentage or nothing usable: the caller then falls
// back to asking the rasteriser.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

struct SvgExtent {
    int W = 0, H = 0;
};

std::optional<SvgExtent> SvgSizeFromText(std::string_view svg);
// Reads the start of the file (the root element comes within it); nullopt when it cannot be read.
std::optional<SvgExtent> SvgSizeOfFile(const std::filesystem::path& file);

}  // namespace engine
