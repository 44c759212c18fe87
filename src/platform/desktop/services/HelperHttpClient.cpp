#include "platform/desktop/services/HelperHttpClient.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>

#include "platform/desktop/services/HttpDownload.h"
#include "platform/desktop/services/PromotionHelper.h"

namespace engine {

HelperHttpClient::HelperHttpClient(HttpLimits limits, std::filesystem::path program)
    : limits_(std::move(limits)), helpers_(std::move(program))
{
}

void HelperHttpClient::HoldUntilStarted()
{
    std::lock_guard lock(startMutex_);
    started_ = false;
}

void HelperHttpClient::Started()
{
    {
        std::lock_guard lock(startMutex_);
        started_ = true;
    }
    startChanged_.notify_all();
}

int HelperHttpClient::HeldRequests() const
{
    std::lock_guard lock(startMutex_);
    return held_;
}

void HelperHttpClient::CancelAll()
{
    helpers_.CancelAll();
    {
        std::lock_guard lock(startMutex_);  // a request between its check and its wait sees it
    }
    startChanged_.notify_all();
}

void HelperHttpClient::WaitUntilStarted()
{
    std::unique_lock lock(startMutex_);
    ++held_;
    startChanged_.wait_for(lock, std::chrono::duration<double>(MaxStartWait),
                           [this] { return started_ || helpers_.Cancelled(); });
    --held_;
}

void HelperHttpClient::GetToFile(const std::string& url, const std::filesystem::path& destination, int64_t maxBytes)
{
    const auto cancelled = [&] { return HttpError("GET " + url + ": cancelled, the game is shutting down"); };
    if (helpers_.Cancelled()) throw cancelled();
    CheckHttpAddress(url);
    WaitUntilStarted();
    if (helpers_.Cancelled()) throw cancelled();

    const int64_t cap = std::max<int64_t>(0, std::min(maxBytes, limits_.MaxBytes));
    PartFile part(destination);
    HelperProcesses::Job job;
    job.Arguments = PromotionHelper::GetArguments(url, cap, limits_);
    job.OutputFile = part.Descriptor();
    job.WallSeconds = static_cast<double>(limits_.TotalTimeoutSeconds) + HelperSlackSeconds;
    const HelperProcesses::Result result = helpers_.Run(job);
    if (result.How == HelperProcesses::Outcome::Cancelled) throw cancelled();
    if (!result.Succeeded()) {
        // The helper's own verdict is the HttpError it met; anything else is the helper's end.
        if (result.How == HelperProcesses::Outcome::Exited && result.ExitCode == PromotionHelper::ExitRefused &&
            !result.Error.empty())
            throw HttpError(result.Error);
        throw HttpError("GET " + url + ": the download helper " + result.Describe());
    }
    struct stat written {};
    if (::fstat(part.Descriptor(), &written) != 0 || written.st_size > cap)
        throw HttpError("GET " + url + ": the body is larger than " + std::to_string(cap) + " bytes");
    part.Keep(destination);
}

}  // namespace engine
