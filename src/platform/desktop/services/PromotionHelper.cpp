/*
 * Runs as a separate process that does one piece of work on a promotion picture, fetching it or
 * decoding it, and then ends. Run prepares the process and picks the command; Get and Decode each
 * check their arguments, enter the sandbox, and only then touch the network or the picture's
 * bytes. Results go to standard output, a one-line verdict to standard error, and the exit code
 * tells which to expect. GetArguments and DecodeArguments build the command lines for the starting
 * side, so their order must match the indexes read here.
 */
#include "platform/desktop/services/PromotionHelper.h"

#include <malloc.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <exception>
#include <optional>

#include "platform/Log.h"
#include "platform/desktop/services/CurlHttpClient.h"
#include "platform/desktop/services/Sandbox.h"
#include "platform/services/ImageDecoder.h"

namespace engine {

namespace {

constexpr unsigned DecodeCpuSeconds = 10;  // a backstop: the game stops a decode well before
constexpr long FetchExtraCpuSeconds = 5;   // beyond the transfer's own time-out

[[noreturn]] void End(int code, std::string_view verdict = {})
{
    // _exit does not flush stdio buffers, so output still held there would be lost without this.
    // It also skips destructors, so nothing may rely on them once End is called.
    std::fflush(stdout);
    if (!verdict.empty()) {
        std::string line(verdict);
        line += '\n';
        // A write may take only part of the line or be interrupted by a signal, so it goes on from
        // where it stopped. Any other error gives up on the text, and the exit code still goes
        // out.
        for (size_t done = 0; done < line.size();) {
            const ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
    }
    ::_exit(code);
}

[[noreturn]] void Usage()
{
    End(PromotionHelper::ExitUsage,
        "usage: velkaro --promotion-helper get URL MAX_BYTES CONNECT_S TOTAL_S MAX_REDIRECTS [CA_BUNDLE] | decode "
        "MAX_WIDTH MAX_HEIGHT");
}

std::optional<int64_t> Number(std::string_view text, int64_t least, int64_t most)
{
    // Both bounds are inclusive, and the whole text must be digits with at most a leading minus.
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || stop != end || value < least || value > most) return std::nullopt;
    return value;
}

int64_t NumberOrUsage(std::string_view text, int64_t least, int64_t most)
{
    const std::optional<int64_t> value = Number(text, least, most);
    // Usage does not return, so the value is present on the next line.
    if (!value) Usage();
    return *value;
}

void PutLittleEndian(std::string& out, uint32_t value)
{
    // Lowest byte first whatever the machine's own order: 258 is written as 02 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

bool WriteAll(const void* data, size_t size)
{
    // An empty block counts as written without calling fwrite.
    return size == 0 || std::fwrite(data, 1, size, stdout) == size;
}

// ---- get ---------------------------------------------------------------------------------------

[[noreturn]] void Get(const std::vector<std::string_view>& a)
{
    // a[0] is the command itself, so five values follow it, or six with a CA bundle.
    if (a.size() != 6 && a.size() != 7) Usage();
    const std::string url(a[1]);
    const int64_t maxBytes = NumberOrUsage(a[2], 0, int64_t{1} << 40);
    HttpLimits limits;
    limits.MaxBytes = maxBytes;
    limits.ConnectTimeoutSeconds = static_cast<long>(NumberOrUsage(a[3], 1, 3600));
    limits.TotalTimeoutSeconds = static_cast<long>(NumberOrUsage(a[4], 1, 3600));
    limits.MaxRedirects = static_cast<long>(NumberOrUsage(a[5], 0, 100));
    if (a.size() == 7) limits.CaBundle = std::string(a[6]);

    // The byte cap is applied twice: Fetch gets it as an argument and the process gets it as its
    // file-size limit. The processor limit follows the transfer's time-out, so a total of 30
    // seconds allows 35.
    SandboxPolicy policy;
    policy.AddressSpaceHeadroomBytes = PromotionHelper::FetchHeadroomBytes;
    policy.MaxFileBytes = static_cast<uint64_t>(maxBytes);  // its standard output is the part file
    policy.CpuSeconds = static_cast<unsigned>(limits.TotalTimeoutSeconds + FetchExtraCpuSeconds);
    policy.Network = true;
    EnterSandbox(policy);
    try {
        CurlHttpClient(limits).Fetch(url, stdout, maxBytes);
    } catch (const std::exception& e) {
        // The message is written while the exception is still alive, as End only borrows the text.
        End(PromotionHelper::ExitRefused, e.what());
    }
    End(PromotionHelper::ExitDone);
}

// ---- decode ------------------------------------------------------------------------------------

std::vector<uint8_t> ReadInput()
{
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    // The loop may go past the limit by at most one buffer and then stops. That keeps memory
    // bounded and still lets the caller tell a file that is too large from one of exactly the
    // limit.
    while (bytes.size() <= PromotionHelper::MaxPictureBytes) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return bytes;
}

[[noreturn]] void Decode(const std::vector<std::string_view>& a, ImageDecoder& decoder)
{
    if (a.size() != 3) Usage();
    PictureLimits limits;
    limits.MaxWidth = static_cast<int>(NumberOrUsage(a[1], 1, PictureLimits::MaxSide));
    limits.MaxHeight = static_cast<int>(NumberOrUsage(a[2], 1, PictureLimits::MaxSide));

    SandboxPolicy policy;
    policy.AddressSpaceHeadroomBytes = PromotionHelper::DecodeHeadroomBytes;
    policy.MaxFileBytes = 1 << 20;  // its answer goes to a pipe; its verdict may go to a file, by hand
    policy.CpuSeconds = DecodeCpuSeconds;
    policy.Network = false;
    EnterSandbox(policy);

    // Read only after EnterSandbox, so the picture's bytes are both received and decoded under its
    // limits.
    const std::vector<uint8_t> bytes = ReadInput();
    if (bytes.size() > PromotionHelper::MaxPictureBytes) End(PromotionHelper::ExitRefused, "is too large a file");
    const DecodedPicture decoded = decoder.Decode(bytes, limits);
    if (!decoded.Pixels)
        End(PromotionHelper::ExitRefused, decoded.Problem.empty()
                                              ? std::string_view("is not a PNG or JPEG picture that can be read")
                                              : std::string_view(decoded.Problem));
    const Bitmap& b = *decoded.Pixels;
    // Widened before multiplying, so large sides do not overflow int; a 2 by 3 picture needs 24
    // bytes. The product means something only for positive sides, and the condition below tests
    // those before comparing it.
    const size_t pixelBytes = static_cast<size_t>(b.Width) * static_cast<size_t>(b.Height) * 4;
    if (b.Width <= 0 || b.Height <= 0 || b.Width > limits.MaxWidth || b.Height > limits.MaxHeight ||
        (!b.Pixels.empty() && b.Pixels.size() != pixelBytes))
        End(PromotionHelper::ExitRefused, "decoded to a size it did not claim");
    // The answer is the magic, the width and the height as four bytes each, then the pixels row by
    // row at four bytes a pixel.
    std::string header(PromotionHelper::PixelsMagic);
    PutLittleEndian(header, static_cast<uint32_t>(b.Width));
    PutLittleEndian(header, static_cast<uint32_t>(b.Height));
    bool written = WriteAll(header.data(), header.size());
    if (b.Pixels.empty()) {  // a decoder that gives sizes only (the tests' headless one): blank pixels
        // One blank row is written Height times, which avoids holding a whole blank picture under
        // the address-space limit. The loop stops at the first failed write.
        const std::vector<uint8_t> blank(static_cast<size_t>(b.Width) * 4, 0);
        for (int y = 0; written && y < b.Height; ++y) written = WriteAll(blank.data(), blank.size());
    } else {
        written = written && WriteAll(b.Pixels.data(), b.Pixels.size());
    }
    // fwrite may only have filled the buffer, so a closed pipe or a full disk can first show at
    // the flush. Checking it here keeps ExitDone from being reported for pixels that did not get
    // out.
    if (!written || std::fflush(stdout) != 0) End(PromotionHelper::ExitRefused, "cannot hand the pixels back");
    End(PromotionHelper::ExitDone);
}

}  // namespace

bool PromotionHelper::Requested(int argc, const char* const* argv)
{
    return argc > 1 && argv[1] && std::string_view(argv[1]) == Flag;
}

void PromotionHelper::Run(int argc, const char* const* argv, ImageDecoder& decoder)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);   // a game killed outright takes its helper with it
    ::signal(SIGXFSZ, SIG_IGN);           // a write past its file-size limit fails instead of killing it
    Log::SetStandardErrorEnabled(false);  // its one verdict line is its own; the libraries' chatter is not
    ::mallopt(M_ARENA_MAX, 1);            // no 64 MiB arena reserved per thread: the address-space limit is for data
    // Starts after the program's name and the flag, so a[0] is the command. The views point into
    // argv, which lasts as long as the process.
    std::vector<std::string_view> a;
    for (int i = 2; i < argc; ++i) a.emplace_back(argv[i] ? argv[i] : "");
    if (a.empty()) Usage();
    // Get and Decode do not return, so the last Usage is reached only for an unknown command.
    if (a[0] == "get") Get(a);
    if (a[0] == "decode") Decode(a, decoder);
    Usage();
}

std::vector<std::string> PromotionHelper::GetArguments(const std::string& url, int64_t maxBytes,
                                                       const HttpLimits& limits)
{
    // Run skips the flag, which makes the URL a[1] in Get and the redirect limit a[5]. The CA
    // bundle is left out when empty, and Get then sees six entries instead of seven.
    std::vector<std::string> a{std::string(Flag),
                               "get",
                               url,
                               std::to_string(maxBytes),
                               std::to_string(limits.ConnectTimeoutSeconds),
                               std::to_string(limits.TotalTimeoutSeconds),
                               std::to_string(limits.MaxRedirects)};
    if (!limits.CaBundle.empty()) a.push_back(limits.CaBundle.string());
    return a;
}

std::vector<std::string> PromotionHelper::DecodeArguments(const PictureLimits& limits)
{
    // After the flag is skipped this gives the three entries Decode requires, width before height.
    return {std::string(Flag), "decode", std::to_string(limits.MaxWidth), std::to_string(limits.MaxHeight)};
}

}  // namespace engine
