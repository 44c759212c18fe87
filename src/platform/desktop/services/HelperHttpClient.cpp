/*
 * Downloads through a helper process that writes straight into a temporary file, which takes the
 * destination's name only after every check has passed. A request first waits until Started() is
 * called, the wait runs out or everything is cancelled. The start flag and the count of held
 * requests share one mutex.
 */
#include "platform/desktop/services/HelperHttpClient.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>

#include "platform/desktop/services/HttpDownload.h"
#include "platform/desktop/services/PromotionHelper.h"

namespace engine {

HelperHttpClient::HelperHttpClient(HttpLimits limits, std::filesystem::path program)
    : theLimits(std::move(limits)), helpers(std::move(program))
{
}

void HelperHttpClient::HoldUntilStarted()
{
    std::lock_guard lock(startMutex);
    started = false;
}

void HelperHttpClient::Started()
{
    {
        std::lock_guard lock(startMutex);
        // Set under the lock, so a request cannot miss the change between testing the flag and
        // going to sleep.
        started = true;
    }
    startChanged.notify_all();
}

int HelperHttpClient::HeldRequests() const
{
    std::lock_guard lock(startMutex);
    return held;
}

void HelperHttpClient::CancelAll()
{
    // Must come before the notify: woken requests test Cancelled() and would otherwise sleep
    // again.
    helpers.CancelAll();
    {
        std::lock_guard lock(startMutex);  // a request between its check and its wait sees it
    }
    startChanged.notify_all();
}

void HelperHttpClient::WaitUntilStarted()
{
    std::unique_lock lock(startMutex);
    ++held;
    // The result is ignored on purpose: after MaxStartWait the request goes ahead even without
    // Started(). One that need not wait keeps the lock throughout, so HeldRequests() never counts
    // it.
    startChanged.wait_for(lock, std::chrono::duration<double>(MaxStartWait),
                          [this] { return started || helpers.Cancelled(); });
    --held;
}

void HelperHttpClient::GetToFile(const std::string& url, const std::filesystem::path& destination, int64_t maxBytes)
{
    const auto cancelled = [&] { return HttpError("GET " + url + ": cancelled, the game is shutting down"); };
    if (helpers.Cancelled()) throw cancelled();
    CheckHttpAddress(url);
    WaitUntilStarted();
    // Asked again because cancelling is one of the ways the wait ends.
    if (helpers.Cancelled()) throw cancelled();

    const int64_t cap = std::max<int64_t>(0, std::min(maxBytes, theLimits.MaxBytes));
    PartFile part(destination);
    HelperProcesses::Job job;
    job.Arguments = PromotionHelper::GetArguments(url, cap, theLimits);
    job.OutputFile = part.Descriptor();
    // Longer than the transfer's own time-out, which leaves the helper time to report that error
    // itself.
    job.WallSeconds = static_cast<double>(theLimits.TotalTimeoutSeconds) + HelperSlackSeconds;
    const HelperProcesses::Result result = helpers.Run(job);
    if (result.How == HelperProcesses::Outcome::Cancelled) throw cancelled();
    if (!result.Succeeded()) {
        // The helper's own verdict is the HttpError it met; anything else is the helper's end.
        if (result.How == HelperProcesses::Outcome::Exited && result.ExitCode == PromotionHelper::ExitRefused &&
            !result.Error.empty())
            throw HttpError(result.Error);
        throw HttpError("GET " + url + ": the download helper " + result.Describe());
    }
    struct stat written {};
    // Measures the file itself instead of relying on the helper to have kept to the cap; a body of
    // exactly cap bytes passes.
    if (::fstat(part.Descriptor(), &written) != 0 || written.st_size > cap)
        throw HttpError("GET " + url + ": the body is larger than " + std::to_string(cap) + " bytes");
    part.Keep(destination);
}

}  // namespace engine
