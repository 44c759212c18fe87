// HttpDownload: what every desktop HTTP client does around a transfer, whoever makes it (libcurl
// in this process, or a helper process): the check of an address before it is asked for, and the
// part file a body is written to beside its destination, flushed to disk and renamed into place
// only when whole.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace engine {

// Throws HttpError unless `url` is http:// or https:// (any case) and holds nothing that could
// end or split a request line (spaces, control characters).
void CheckHttpAddress(const std::string& url);

// ".NAME.part-XXXXXX" beside the destination; removed unless Keep() renamed it into place.
class PartFile {
public:
    explicit PartFile(const std::filesystem::path& destination);  // throws HttpError
    ~PartFile();
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    std::FILE* File() const { return file; }
    int Descriptor() const { return ::fileno(file); }
    // Everything on disk, then in place of `destination` at once; throws HttpError.
    void Keep(const std::filesystem::path& destination);

private:
    void Discard();
    std::filesystem::path path;
    std::FILE* file = nullptr;
};

}  // namespace engine
