#include "platform/web/WebPlatform.h"

#include <system_error>

#include "platform/Log.h"
#include "platform/overlays/HouseAdClient.h"
#include "platform/web/ConsoleLogSink.h"
#include "platform/web/LocalStorageSettings.h"

namespace engine {

WebPlatform::WebPlatform() : logSink_(std::make_shared<ConsoleLogSink>()), folder_("/velkaro")
{
    Log::SetStandardErrorEnabled(false);  // the console sink says it once
    Log::AddSink(logSink_);
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) Log::Error("The in-memory data folder cannot be made: " + ec.message());
    settings_ = LocalStorageSettings::Open();
    ads_ = std::make_unique<HouseAdClient>();
}

WebPlatform::~WebPlatform()
{
    settings_->Save();
    Log::RemoveSink(logSink_);
}

}  // namespace engine
