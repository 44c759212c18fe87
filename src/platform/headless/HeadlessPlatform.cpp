/*
 * Builds the platform around in-memory or caller-supplied settings, and answers requests to keep
 * the data directory either at once or when a test calls AnswerKeeps.
 */
#include "platform/headless/HeadlessPlatform.h"

namespace engine {

HeadlessPlatform::HeadlessPlatform(std::filesystem::path dataDirectory, std::unique_ptr<SettingsStore> settings)
    : dataDirectory_(std::move(dataDirectory)),
      settings_(settings ? std::move(settings) : std::make_unique<MemorySettingsStore>()),
      images_(std::make_unique<HeaderImageDecoder>())
{
}

void HeadlessPlatform::KeepDataDirectory(std::function<void(bool kept)> done)
{
    {
        std::lock_guard lock(keepsMutex_);
        if (holdKeeps_) {
            heldKeeps_.push_back(std::move(done));
            return;
        }
    }
    // Called with the lock released, so a callback may ask for another keep without deadlocking on
    // keepsMutex_.
    done(true);
}

void HeadlessPlatform::HoldKeeps(bool hold)
{
    std::lock_guard lock(keepsMutex_);
    holdKeeps_ = hold;
}

size_t HeadlessPlatform::HeldKeeps() const
{
    std::lock_guard lock(keepsMutex_);
    return heldKeeps_.size();
}

void HeadlessPlatform::AnswerKeeps(bool kept)
{
    std::vector<std::function<void(bool)>> held;
    {
        std::lock_guard lock(keepsMutex_);
        // Emptying the list first lets the callbacks run unlocked; a keep held meanwhile waits for
        // the next AnswerKeeps.
        held.swap(heldKeeps_);
    }
    for (auto& done : held) done(kept);
}

}  // namespace engine
