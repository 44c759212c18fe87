#include "platform/headless/HeadlessPlatform.h"

namespace engine {

HeadlessPlatform::HeadlessPlatform(std::filesystem::path dataDirectory, std::unique_ptr<SettingsStore> settings)
    : dataDirectory_(std::move(dataDirectory)),
      settings_(settings ? std::move(settings) : std::make_unique<MemorySettingsStore>()),
      images_(std::make_unique<HeaderImageDecoder>())
{
}

}  // namespace engine
