/*
 * Wires the browser's services together in the constructor, then passes the engine's queue to
 * those that answer later. Until UseMainThread has run, a timer's answer finds no queue and is not
 * delivered.
 */
#include "platform/web/WebPlatform.h"

#include <system_error>

#include "platform/Log.h"
#include "platform/overlays/HouseAdClient.h"
#include "platform/web/Browser.h"
#include "platform/web/ConsoleLogSink.h"
#include "platform/web/LocalStorageSettings.h"

namespace engine {

WebPlatform::WebPlatform()
    : logSink(std::make_shared<ConsoleLogSink>()),
      folder(BrowserDataFolder::Path),
      clipboard([](const std::string& text) { return vk_copy_text(text.c_str()) == 1; }, nullptr)
{
    Log::SetStandardErrorEnabled(false);  // the console sink says it once
    // The sink goes in before the folder and settings are opened, so that their errors reach the
    // console.
    Log::AddSink(logSink);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) Log::Error("The in-memory data folder cannot be made: " + ec.message());
    settings = LocalStorageSettings::Open();
    HouseAdClient::Options ads;
    // The lambda keeps `this`; theAds is declared after timers and so is destroyed before them.
    ads.LoadTimer = [this](double seconds, std::function<void()> due) { timers.After(seconds, std::move(due)); };
    theAds = std::make_unique<HouseAdClient>(std::move(ads));
}

void WebPlatform::UseMainThread(MainThreadQueue& queue)
{
    http.UseMainThread(queue);
    images.UseMainThread(queue);
    timers.UseMainThread(queue);
    data.UseMainThread(queue);
}

WebPlatform::~WebPlatform()
{
    // Saving comes before the sink is removed, so that a refusal logged during it still shows.
    settings->Save();
    Log::RemoveSink(logSink);
}

}  // namespace engine
