// FontLibrary: the game's one type family in two weights, found through fontconfig ("Noto Sans"
// from fonts-noto-core, else "DejaVu Sans"), opened with SDL2_ttf at whatever pixel size a label
// needs, and text drawn into pixels: lines split at '\n', each aligned in the block, with an
// optional outline drawn under the glyphs. SDL2_ttf has no glyph fallback: icons are pictures.
//
// Asking fontconfig costs a few milliseconds of every start (and the memory of every installed
// font's description), so the two files it found are remembered in a small file of the cache
// folder; the next start uses them while both still exist, and asks fontconfig again otherwise.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/Geometry.h"
#include "platform/Widgets.h"
#include "platform/desktop/sdl/SurfacePtr.h"
#include "platform/render/RasterBackend.h"
#include "platform/render/TextFit.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class FontLibrary {
public:
    // Finds the files; logs once when there is none (text is then not drawn). `remembered`: the
    // file that keeps the answer between runs, or none.
    explicit FontLibrary(std::optional<std::filesystem::path> remembered = std::nullopt);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    bool Available() const { return !regularFile.empty(); }
    const std::string& RegularFile() const { return regularFile; }
    const std::string& BoldFile() const { return boldFile; }

    TextExtent Measure(std::string_view text, const TextStyle& style);
    SurfacePtr Render(std::string_view text, const TextStyle& style);  // null for empty text

private:
    bool Recall(const std::filesystem::path& remembered);
    void Remember(const std::filesystem::path& remembered) const;
    TTF_Font* Font(bool bold, int px, int outlinePx);
    int LineWidth(TTF_Font* font, const std::string& line, int spacing);
    SurfacePtr RenderLine(TTF_Font* font, TTF_Font* advances, const std::string& line, Color color, int spacing,
                          int ring);

    std::string regularFile, boldFile;
    std::map<std::tuple<bool, int, int>, TTF_Font*> open;
    bool initialised = false;
};

}  // namespace engine
