/*
 * Writes rasters to files and reads them back only if they still match their source. Each file is
 * a header, the asset's path and then the pixel rows without padding. Loading and storing derive
 * the file name, the source's stamp and the checksum in the same way, so a change to one side must
 * be made to the other. A store ends by trimming the folder to its limit.
 */
#include "platform/desktop/sdl/RasterCache.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Exactly eight characters with no terminator, so sizeof gives the length that is copied and
// compared.
constexpr char Magic[8] = {'V', 'K', 'R', 'A', 'S', 'T', 'R', '1'};

// What a file must have been made from to be used.
struct Origin {
    uint64_t SourceSize = 0;
    int64_t SourceTime = 0;  // modification time, nanoseconds
};

std::optional<Origin> OriginOf(const fs::path& source)
{
    std::error_code ec;
    const auto size = fs::file_size(source, ec);
    if (ec) return std::nullopt;
    const auto time = fs::last_write_time(source, ec);
    if (ec) return std::nullopt;
    // The count starts from the file clock's own epoch, which does no harm as it is only compared
    // for equality.
    return Origin{
        static_cast<uint64_t>(size),
        static_cast<int64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count())};
}

uint64_t Fnv1a(const void* data, size_t size, uint64_t h = 1469598103934665603ull)
{
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// A checksum of the pixel words: quick over megabytes, and any flipped bit changes it.
uint64_t PixelSum(const uint32_t* words, size_t count)
{
    uint64_t a = 0x9E3779B97F4A7C15ull, b = 0;
    for (size_t i = 0; i < count; ++i) {
        a = (a ^ words[i]) * 0x100000001B3ull;
        b += a;
    }
    return a ^ (b << 1);
}

// Written and read as raw memory, in the machine's own byte order. Reserved fills the gap that
// would otherwise be padding before the 8-byte Checksum, giving 48 bytes with none hidden.
struct Header {
    char MagicBytes[8];
    uint32_t W, H;
    uint64_t SourceSize;
    int64_t SourceTime;
    uint32_t AssetLength;
    uint32_t Reserved;
    uint64_t Checksum;
};

// Loops because read may return fewer bytes than asked. End of file before `size` bytes is a
// failure, which is how a truncated file is caught.
bool ReadAll(int fd, void* into, size_t size)
{
    auto* p = static_cast<uint8_t*>(into);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool WriteAll(int fd, const void* from, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(from);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::optional<fs::path> RasterCache::DefaultFolder()
{
    // A relative value is passed over, as it would make the folder depend on the working
    // directory.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "velkaro";
    if (const char* home = std::getenv("HOME"); home && *home == '/') return fs::path(home) / ".cache" / "velkaro";
    return std::nullopt;
}

fs::path RasterCache::FileFor(const std::string& asset, int w, int h) const
{
    const std::string key = asset + "|" + std::to_string(w) + "x" + std::to_string(h);
    char name[32];
    // Sixteen hex digits and ".raster" make 23 characters, which fit the buffer. Two keys with the
    // same hash would share a file; Load tells them apart by the size and path stored inside.
    std::snprintf(name, sizeof name, "%016llx.raster", static_cast<unsigned long long>(Fnv1a(key.data(), key.size())));
    return theFolder / name;
}

SurfacePtr RasterCache::Load(const std::string& asset, const fs::path& source, int w, int h)
{
    // The same threshold as in Store: 200 x 80 is 16000 pixels, below 16384, so no file is looked
    // for.
    if (w <= 0 || h <= 0 || w * h < MinPixels) return nullptr;
    const auto origin = OriginOf(source);
    if (!origin) return nullptr;
    const fs::path file = FileFor(asset, w, h);
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    Header head{};
    std::string name;
    SurfacePtr out;
    // The length is compared before it sizes `name` below, so a damaged header cannot ask for a
    // huge allocation.
    bool ok = ReadAll(fd, &head, sizeof head) && std::memcmp(head.MagicBytes, Magic, sizeof Magic) == 0 &&
              head.W == static_cast<uint32_t>(w) && head.H == static_cast<uint32_t>(h) &&
              head.SourceSize == origin->SourceSize && head.SourceTime == origin->SourceTime &&
              head.AssetLength == asset.size();
    if (ok) {
        name.resize(head.AssetLength);
        ok = ReadAll(fd, name.data(), name.size()) && name == asset;
    }
    if (ok) out = MakeSurface(w, h);
    if (out) {
        SDL_LockSurface(out.get());
        const size_t row = static_cast<size_t>(w) * 4;
        for (int y = 0; ok && y < h; ++y)
            ok = ReadAll(
                fd, static_cast<uint8_t*>(out->pixels) + static_cast<size_t>(y) * static_cast<size_t>(out->pitch), row);
        uint8_t extra;
        ok = ok && ::read(fd, &extra, 1) == 0;  // nothing after the pixels
        if (ok) {
            uint64_t sum = 0;
            // Summed per row to leave out the pitch's padding. Multiplying by 31 between rows
            // makes their order count.
            for (int y = 0; y < h; ++y) {
                const auto* words =
                    reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(out->pixels) +
                                                      static_cast<size_t>(y) * static_cast<size_t>(out->pitch));
                sum = sum * 31 + PixelSum(words, static_cast<size_t>(w));
            }
            ok = sum == head.Checksum;
        }
        SDL_UnlockSurface(out.get());
    }
    ::close(fd);
    if (ok && out) return out;
    std::error_code ec;
    fs::remove(file, ec);  // stale or damaged: made again and stored afresh
    return nullptr;
}

bool RasterCache::Store(const std::string& asset, const fs::path& source, const SDL_Surface& pixels)
{
    const int w = pixels.w, h = pixels.h;
    // The file does not record a pixel format; Load takes the canvas format for granted, so no
    // other may be stored.
    if (w <= 0 || h <= 0 || w * h < MinPixels || pixels.format->format != CanvasPixelFormat) return false;
    const auto origin = OriginOf(source);
    if (!origin) return false;
    std::error_code ec;
    // The error is not looked at here: if the folder is missing, mkstemp fails and reports it.
    fs::create_directories(theFolder, ec);
    const fs::path file = FileFor(asset, w, h);
    // In the same folder, so that the rename stays within one file system and replaces the old
    // file in one step. The name no longer ends in ".raster", so Trim does not count an unfinished
    // file. mkstemp fills in the X's in place.
    std::string temp = file.string() + ".part-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        if (!warned) Log::Info("Pictures are not cached: " + theFolder.string() + " cannot be written");
        warned = true;
        return false;
    }
    Header head{};
    std::memcpy(head.MagicBytes, Magic, sizeof Magic);
    head.W = static_cast<uint32_t>(w);
    head.H = static_cast<uint32_t>(h);
    head.SourceSize = origin->SourceSize;
    head.SourceTime = origin->SourceTime;
    head.AssetLength = static_cast<uint32_t>(asset.size());
    const size_t row = static_cast<size_t>(w) * 4;
    // The header goes out first, so the checksum has to be complete before anything is written.
    for (int y = 0; y < h; ++y) {
        const auto* words = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(pixels.pixels) + static_cast<size_t>(y) * static_cast<size_t>(pixels.pitch));
        head.Checksum = head.Checksum * 31 + PixelSum(words, static_cast<size_t>(w));
    }
    bool ok = WriteAll(fd, &head, sizeof head) && WriteAll(fd, asset.data(), asset.size());
    for (int y = 0; ok && y < h; ++y)
        ok = WriteAll(
            fd, static_cast<const uint8_t*>(pixels.pixels) + static_cast<size_t>(y) * static_cast<size_t>(pixels.pitch),
            row);
    // close stands on the left so that it runs even after a failed write; it can also report a
    // write error that came late.
    ok = ::close(fd) == 0 && ok;
    if (ok) fs::rename(temp, file, ec);
    if (!ok || ec) {
        fs::remove(temp, ec);
        return false;
    }
    Trim();
    return true;
}

void RasterCache::Trim()
{
    std::error_code ec;
    std::vector<std::pair<fs::file_time_type, fs::path>> files;
    for (const auto& entry : fs::directory_iterator(theFolder, ec))
        if (entry.path().extension() == ".raster") files.emplace_back(entry.last_write_time(ec), entry.path());
    if (files.size() <= static_cast<size_t>(MaxFiles)) return;
    // Pairs sort by time first and by path on a tie, so the oldest files come first. Loading does
    // not rewrite a file, so use does not make it younger.
    std::sort(files.begin(), files.end());
    // With 50 files and a limit of 48, indices 0 and 1 are removed.
    for (size_t i = 0; i + MaxFiles < files.size(); ++i) fs::remove(files[i].second, ec);
}

}  // namespace engine
