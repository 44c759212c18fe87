/*
 * Sets up the headless platform and settles when a request to keep the data folder is answered, at
 * once or from a list that a test releases.
 */
#include "platform/headless/HeadlessPlatform.h"

namespace engine {

HeadlessPlatform::HeadlessPlatform(std::filesystem::path dataDirectory, std::unique_ptr<SettingsStore> settings)
    : theDataDirectory(std::move(dataDirectory)),
      theSettings(settings ? std::move(settings) : std::make_unique<MemorySettingsStore>()),
      images(std::make_unique<HeaderImageDecoder>())
{
}

void HeadlessPlatform::KeepDataDirectory(std::function<void(bool kept)> done)
{
    {
        std::lock_guard lock(keepsMutex);
        if (holdKeeps) {
            heldKeeps.push_back(std::move(done));
            return;
        }
    }
    done(true);
}

void HeadlessPlatform::HoldKeeps(bool hold)
{
    std::lock_guard lock(keepsMutex);
    // Lifting the hold answers nothing by itself: keeps already held still wait for AnswerKeeps.
    holdKeeps = hold;
}

size_t HeadlessPlatform::HeldKeeps() const
{
    std::lock_guard lock(keepsMutex);
    return heldKeeps.size();
}

void HeadlessPlatform::AnswerKeeps(bool kept)
{
    std::vector<std::function<void(bool)>> held;
    {
        std::lock_guard lock(keepsMutex);
        // Taken out under the lock and called after it, because a callback that asks for another
        // keep would lock the same mutex again.
        held.swap(heldKeeps);
    }
    for (auto& done : held) done(kept);
}

}  // namespace engine
