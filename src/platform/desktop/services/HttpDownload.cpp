/*
 * Vets an address and keeps a download in a temporary file until it is complete. The PartFile
 * constructor creates the file, the caller writes through its stream or descriptor, and Keep
 * syncs, closes and renames it. The path doubles as the mark of ownership: while it is set, the
 * destructor removes the file.
 */
#include "platform/desktop/services/HttpDownload.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/services/HttpClient.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
bool StartsWithNoCase(const std::string& text, std::string_view prefix)
{
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char c) {
               // Only the text is lowered, so the prefix must be given in lower case.
               return p == std::tolower(static_cast<unsigned char>(c));
           });
}
}  // namespace

void CheckHttpAddress(const std::string& url)
{
    if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://"))
        throw HttpError("only http and https addresses are fetched: " + url);
    // Through unsigned char, bytes from 0x80 up count as large values, so UTF-8 text is not
    // mistaken for control characters.
    if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; }))
        throw HttpError("the address holds spaces or control characters");
}

PartFile::PartFile(const fs::path& destination)
{
    // The same folder means the same file system, which the rename in Keep needs. "a.bin" becomes
    // "./.a.bin.part-XXXXXX".
    const fs::path folder = destination.has_parent_path() ? destination.parent_path() : fs::path(".");
    // Appended piece by piece: g++ 12 at -O3 misreads `"." + string` as an overlapping copy.
    std::string name = ".";
    name += destination.filename().string();
    name += ".part-XXXXXX";
    std::string pattern = (folder / name).string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) throw HttpError("cannot write beside " + destination.string() + ": " + std::strerror(errno));
    // mkostemp has replaced the X's in `pattern` with the name it chose.
    path = pattern;
    file = ::fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        // Called by hand, since the destructor does not run for an object whose constructor
        // throws.
        Discard();
        throw HttpError("cannot write " + path.string());
    }
}

PartFile::~PartFile()
{
    Discard();
}

void PartFile::Keep(const fs::path& destination)
{
    const bool flushed = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    const bool closed = std::fclose(file) == 0;
    // fclose gives up the stream even when it fails, so it is forgotten before any throw; Discard
    // would otherwise close it twice. Keep can thus be called only once.
    file = nullptr;
    if (!flushed || !closed) throw HttpError("cannot write " + destination.string() + ": " + std::strerror(errno));
    std::error_code ec;
    fs::rename(path, destination, ec);
    if (ec) throw HttpError("cannot put the download in place at " + destination.string() + ": " + ec.message());
    // Nothing is left to remove; had the rename thrown, the path would still be set and the part
    // file deleted.
    path.clear();
}

void PartFile::Discard()
{
    if (file) std::fclose(file);
    file = nullptr;
    std::error_code ec;
    if (!path.empty()) fs::remove(path, ec);
    path.clear();
}

}  // namespace engine
