/*
 * Finds a regular and a bold font file, then measures text and draws it into surfaces with
 * optional outline and letter spacing. The constructor settles the two paths, from a remembered
 * file if that still holds, else through fontconfig. Measuring and drawing get their fonts from
 * Font, which opens them on demand and keeps them by weight, size and outline. Render sizes its
 * block with Measure and draws line by line through RenderLine; both rely on LineWidth, so
 * measured and drawn widths follow the same rule.
 */
#include "platform/desktop/sdl/FontLibrary.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "platform/Log.h"

namespace engine {

// ---- finding the files ---------------------------------------------------------------------

namespace {
// Returns the path of the family's file nearest the wanted weight, or an empty string when that
// family is not installed.
std::string FindFontFile(FcConfig* config, const std::string& family, bool bold)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return "";
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // fontconfig expects both substitutions before a match: the configuration's rules first, then
    // defaults for whatever is still unset.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return "";
    std::string file;
    FcChar8* matchedFamily = nullptr;
    FcChar8* path = nullptr;
    // fontconfig always answers with something; only the family asked for will do.
    if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
        strcasecmp(reinterpret_cast<const char*>(matchedFamily), family.c_str()) == 0 &&
        FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<const char*>(path);
    // matchedFamily and path point into the match, so the path is copied into file before this
    // frees them.
    FcPatternDestroy(match);
    return file;
}
}  // namespace

FontLibrary::FontLibrary(std::optional<std::filesystem::path> remembered)
{
    if (TTF_Init() != 0) {  // counted: each library opens and closes its own use
        Log::Error(std::string("Text cannot be drawn: ") + TTF_GetError());
        return;
    }
    // Tells the destructor that there is a TTF_Init to pair with TTF_Quit.
    initialised = true;
    // A successful recall skips loading fontconfig's configuration and font list altogether.
    if (remembered && Recall(*remembered)) return;
    // A configuration of our own, freed once the two files are known (fontconfig's shared one
    // would live, and show as a leak, until the process ends).
    FcConfig* config = FcInitLoadConfigAndFonts();
    for (const char* family : {"Noto Sans", "DejaVu Sans"}) {
        regularFile = config ? FindFontFile(config, family, false) : "";
        if (regularFile.empty()) continue;
        boldFile = FindFontFile(config, family, true);
        // Without a bold file, bold text is drawn with the regular one, so boldFile is never empty
        // while regularFile is set.
        if (boldFile.empty()) boldFile = regularFile;
        break;
    }
    if (config) FcConfigDestroy(config);
    if (regularFile.empty())
        Log::Error("Text cannot be drawn: neither Noto Sans nor DejaVu Sans is installed");
    else if (remembered)
        Remember(*remembered);
}

// Two lines, the regular and the bold file; used only while both are font files that exist.
bool FontLibrary::Recall(const std::filesystem::path& remembered)
{
    std::ifstream in(remembered);
    std::string regular, bold;
    if (!std::getline(in, regular) || !std::getline(in, bold)) return false;
    for (const std::string& file : {regular, bold}) {
        std::error_code ec;
        // Relative paths are refused, since they would depend on the working directory. With ec, a
        // failing check counts as no file instead of throwing.
        if (file.empty() || file.front() != '/' || !std::filesystem::is_regular_file(file, ec)) return false;
    }
    // Assigned only after both paths have passed, so a failed recall leaves the members empty for
    // the search.
    regularFile = regular;
    boldFile = bold;
    return true;
}

void FontLibrary::Remember(const std::filesystem::path& remembered) const
{
    std::error_code ec;
    std::filesystem::create_directories(remembered.parent_path(), ec);
    // Written under another name and then renamed over the old file, so a reader finds either the
    // former two lines or the new ones, not half of them.
    const std::filesystem::path part = remembered.string() + ".part";
    {
        std::ofstream out(part, std::ios::trunc);
        // The same order as Recall reads them: regular, then bold.
        out << regularFile << '\n' << boldFile << '\n';
        if (!out.flush()) return;
    }
    std::filesystem::rename(part, remembered, ec);
    if (ec) std::filesystem::remove(part, ec);
}

FontLibrary::~FontLibrary()
{
    // Fonts have to be closed while SDL_ttf is still running, hence before TTF_Quit.
    for (auto& [key, font] : open) TTF_CloseFont(font);
    open.clear();
    if (initialised) TTF_Quit();
}

TTF_Font* FontLibrary::Font(bool bold, int px, int outlinePx)
{
    if (!Available()) return nullptr;
    // Clamped before the key is made, so sizes 0 and -5 both share the entry for 1.
    px = std::clamp(px, 1, 1000);
    // The outline is a setting of the opened font itself, so an outlined font needs an entry apart
    // from the plain one.
    const auto key = std::make_tuple(bold, px, outlinePx);
    if (auto it = open.find(key); it != open.end()) return it->second;
    if (open.size() >= 48) {  // sizes come and go with animations and windows; keep a few
        for (auto& [k, f] : open) TTF_CloseFont(f);
        open.clear();
    }
    TTF_Font* font = TTF_OpenFont((bold ? boldFile : regularFile).c_str(), px);
    // A failure is not kept in the map; the next request tries to open the file again.
    if (!font) {
        Log::Error(std::string("A font could not be opened: ") + TTF_GetError());
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (outlinePx > 0) TTF_SetFontOutline(font, outlinePx);
    open.emplace(key, font);
    return font;
}

// ---- measuring and drawing -----------------------------------------------------------------

TextExtent FontLibrary::Measure(std::string_view text, const TextStyle& style)
{
    TTF_Font* font = Font(style.Bold, style.Px, 0);
    if (!font || text.empty()) return {};
    TextExtent e;
    const auto lines = SplitLines(text);
    for (std::string_view line : lines)
        if (!line.empty()) e.W = std::max(e.W, LineWidth(font, std::string(line), style.SpacingPx));
    // Empty lines count too: three lines with a skip of 20 are 60 high, and an outline of 2 makes
    // that 64.
    e.H = TTF_FontLineSkip(font) * static_cast<int>(lines.size());
    e.W += 2 * style.OutlinePx;
    e.H += 2 * style.OutlinePx;
    return e;
}

namespace {
SDL_Color ToSdl(Color c)
{
    const Color::RGBA8 v = c.ToRGBA8();
    // The colour's own alpha is dropped, so Outline.A decides in Render only whether there is a
    // ring, not how strong it is.
    return {static_cast<Uint8>(v.R), static_cast<Uint8>(v.G), static_cast<Uint8>(v.B), 255};
}

// The line cut into its characters (UTF-8 sequences kept whole).
std::vector<std::string> Characters(const std::string& line)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < line.size();) {
        // Bytes of the form 10xxxxxx continue a character: for C3 A9 n grows to 2, and both bytes
        // stay together.
        size_t n = 1;
        while (i + n < line.size() && (static_cast<unsigned char>(line[i + n]) & 0xC0) == 0x80) ++n;
        out.push_back(line.substr(i, n));
        i += n;
    }
    return out;
}

// Same-coloured glyphs combine by their coverage: the larger alpha wins, so overlapping glyph
// boxes never cut into each other.
void CombineCoverage(SDL_Surface* glyph, SDL_Surface* line, int atX)
{
    SDL_LockSurface(glyph);
    SDL_LockSurface(line);
    for (int y = 0; y < glyph->h && y < line->h; ++y) {
        // Rows are stepped by pitch, in bytes, because a row may be padded. Both surfaces need
        // 32-bit pixels with alpha in the top byte.
        const auto* src =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(glyph->pixels) + y * glyph->pitch);
        auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(line->pixels) + y * line->pitch);
        for (int x = 0; x < glyph->w; ++x) {
            const int to = atX + x;
            // A glyph's box can reach past the line's surface, so columns outside it are skipped.
            if (to < 0 || to >= line->w) continue;
            if ((src[x] >> 24) > (dst[to] >> 24)) dst[to] = src[x];
        }
    }
    SDL_UnlockSurface(line);
    SDL_UnlockSurface(glyph);
}
}  // namespace

int FontLibrary::LineWidth(TTF_Font* font, const std::string& line, int spacing)
{
    int w = 0, h = 0;
    // Unspaced text is measured as a whole, which lets kerning count; spaced text is summed
    // character by character, as RenderLine places it.
    if (spacing <= 0) return TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0 ? w : 0;
    int total = 0;
    const auto chars = Characters(line);
    for (const std::string& c : chars)
        if (TTF_SizeUTF8(font, c.c_str(), &w, &h) == 0) total += w;
    // Spacing goes between characters, not after the last: widths 10, 12 and 8 with spacing 2 give
    // 34. The line must not be empty; Measure and Render skip such lines.
    return total + spacing * static_cast<int>(chars.size() - 1);
}

SurfacePtr FontLibrary::RenderLine(TTF_Font* font, TTF_Font* advances, const std::string& line, Color color,
                                   int spacing, int ring)
{
    if (spacing <= 0) return SurfacePtr(TTF_RenderUTF8_Blended(font, line.c_str(), ToSdl(color)));
    // Letters step by the plain font's advances, so an outline ring lines up with its glyphs.
    const int width = LineWidth(advances, line, spacing) + 2 * ring;
    // Cleared to full transparency below, since CombineCoverage compares against the alpha already
    // there.
    SurfacePtr out = MakeSurface(std::max(width, 1), TTF_FontHeight(font));
    if (!out) return nullptr;
    SDL_FillRect(out.get(), nullptr, 0);
    int x = 0;
    for (const std::string& c : Characters(line)) {
        int w = 0, h = 0;
        TTF_SizeUTF8(advances, c.c_str(), &w, &h);
        SurfacePtr glyph(TTF_RenderUTF8_Blended(font, c.c_str(), ToSdl(color)));
        if (glyph) {
            SurfacePtr argb(SDL_ConvertSurfaceFormat(glyph.get(), CanvasPixelFormat, 0));
            if (argb) CombineCoverage(argb.get(), out.get(), x);
        }
        // Advances even when the glyph could not be drawn, so the letters after it keep their
        // places.
        x += w + spacing;
    }
    return out;
}

SurfacePtr FontLibrary::Render(std::string_view text, const TextStyle& style)
{
    TTF_Font* font = Font(style.Bold, style.Px, 0);
    TTF_Font* outline =
        style.OutlinePx > 0 && style.Outline.A > 0 ? Font(style.Bold, style.Px, style.OutlinePx) : nullptr;
    // If the outline font is unavailable, o is 0 and the text is drawn and measured without a
    // margin.
    const int o = outline ? style.OutlinePx : 0;
    if (!font || text.empty()) return nullptr;
    const auto lines = SplitLines(text);
    TextStyle measured = style;
    measured.OutlinePx = o;
    const TextExtent extent = Measure(text, measured);
    // Nothing but the outline's margin means that no line has any width, so there is nothing to
    // draw.
    if (extent.W <= 2 * o) return nullptr;
    SurfacePtr block = MakeSurface(extent.W, extent.H);
    if (!block) return nullptr;
    SDL_FillRect(block.get(), nullptr, 0);
    const int skip = TTF_FontLineSkip(font);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        const std::string line(lines[i]);
        SurfacePtr glyphs = RenderLine(font, font, line, style.Fill, style.SpacingPx, 0);
        if (!glyphs) continue;
        SurfacePtr ring = outline ? RenderLine(outline, font, line, style.Outline, style.SpacingPx, o) : nullptr;
        // Includes the margin, as extent.W does: a line of 60 in a block of 100 starts at 20 when
        // centred and at 40 when aligned right.
        const int lineW = glyphs->w + 2 * o;
        int x = 0;
        if (style.Align == HAlign::Center) x = (extent.W - lineW) / 2;
        if (style.Align == HAlign::Right) x = extent.W - lineW;
        const int y = static_cast<int>(i) * skip;
        if (ring) {
            SDL_Rect at{x, y, ring->w, ring->h};
            SDL_SetSurfaceBlendMode(ring.get(), SDL_BLENDMODE_NONE);
            SDL_BlitSurface(ring.get(), nullptr, block.get(), &at);
        }
        // Moved in by the outline's width, so the ring shows on all sides of the glyphs.
        SDL_Rect at{x + o, y + o, glyphs->w, glyphs->h};
        // Over the outline the glyphs blend; on bare transparency they are copied as they are
        // (blending onto nothing would darken their smoothed edges).
        SDL_SetSurfaceBlendMode(glyphs.get(), ring ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_BlitSurface(glyphs.get(), nullptr, block.get(), &at);
    }
    return block;
}

}  // namespace engine
