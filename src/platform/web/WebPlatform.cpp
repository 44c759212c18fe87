#include "platform/web/WebPlatform.h"

#include <system_error>

#include "platform/Log.h"
#include "platform/overlays/HouseAdClient.h"
#include "platform/web/Browser.h"
#include "platform/web/ConsoleLogSink.h"
#include "platform/web/LocalStorageSettings.h"

namespace engine {

WebPlatform::WebPlatform()
    : logSink_(std::make_shared<ConsoleLogSink>()),
      folder_(BrowserDataFolder::Path),
      clipboard_([](const std::string& text) { return vk_copy_text(text.c_str()) == 1; }, nullptr)
{
    Log::SetStandardErrorEnabled(false);  // the console sink says it once
    Log::AddSink(logSink_);
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) Log::Error("The in-memory data folder cannot be made: " + ec.message());
    settings_ = LocalStorageSettings::Open();
    HouseAdClient::Options ads;
    ads.LoadTimer = [this](double seconds, std::function<void()> due) { timers_.After(seconds, std::move(due)); };
    ads_ = std::make_unique<HouseAdClient>(std::move(ads));
}

void WebPlatform::UseMainThread(MainThreadQueue& queue)
{
    http_.UseMainThread(queue);
    images_.UseMainThread(queue);
    timers_.UseMainThread(queue);
    data_.UseMainThread(queue);
}

WebPlatform::~WebPlatform()
{
    settings_->Save();
    Log::RemoveSink(logSink_);
}

}  // namespace engine
