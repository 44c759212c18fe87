// The real scene on the headless platform with the desktop's real HTTP client, pointed at a
// PromoServer on 127.0.0.1: stored promotion state and saved files are arranged before the
// launch, and the banner is read from the gameplay screen's "SelfAd" node.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "PromoServer.h"
#include "gameplay/GamePlayHandler.h"
#include "levels/Level.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/desktop/services/HelperImageDecoder.h"
#include "services/SelfAds.h"
#include "services/ShowSelfAds.h"
#include "state/Globals.h"
#include "support/GameHarness.h"

namespace velkaro::testing {

// Whole seconds from 1 January of year 1 to the harness's first wall-clock time,
// 05-03-2026 14:07:09 (worked out independently of the game's own calendar code).
inline constexpr int64_t LaunchTicks = 63908316429;

inline std::string PngHeader(int width, int height)  // enough for the headless decoder
{
    std::string s = "\x89PNG\r\n\x1a\n";
    s += std::string("\0\0\0\x0dIHDR", 8);
    for (int v : {width, height})
        for (int shift : {24, 16, 8, 0}) s += static_cast<char>((v >> shift) & 0xFF);
    s += std::string(13, '\0');  // the rest of the header and a CRC, not read
    return s;
}

// Start of image, then a frame: baseline (C0) unless `marker` names another (C2: progressive).
inline std::string JpegHeader(int width, int height, char marker = '\xC0')
{
    std::string s = "\xFF\xD8\xFF";
    s += marker;
    s += std::string("\0\x11\x08", 3);
    for (int v : {height, width}) s += {static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)};
    s += std::string(12, '\0');  // the components, not read
    return s;
}

// Names a parameterised case by its `what`, letters and digits kept, anything else as '_'.
inline auto NamedByWhat()
{
    return [](const auto& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    };
}

// The data folder's file names, sorted.
inline std::vector<std::string> FilesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

struct App {
    std::string File, Package, Ios = "";
};

inline std::string Index(const std::vector<App>& apps)
{
    std::string json = "{\"Items\": [";
    for (size_t i = 0; i < apps.size(); ++i)
        json += std::string(i ? ", " : "") + "{\"fileName\": \"" + apps[i].File + "\", \"androidPackageName\": \"" +
                apps[i].Package + "\", \"iosAppId\": \"" + apps[i].Ios + "\"}";
    return json + "]}";
}

inline std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// This game's own package name, and two other apps of the maker.
inline constexpr const char* Own = "com.ostrandel.anagram";
inline constexpr const char* Garden = "com.example.wordgarden";
inline constexpr const char* Tiles = "com.example.tiletrail";

class PromoTest : public ::testing::Test {
protected:
    // ---- arrange -------------------------------------------------------------------------
    void Store(std::string_view key, int value) { game.Settings().SetInt(key, value); }
    void Store(std::string_view key, std::string_view value) { game.Settings().SetString(key, value); }
    void Save(const std::string& name, const std::string& bytes)  // a file in the data folder
    {
        std::ofstream(game.DataFolder() / name, std::ios::binary) << bytes;
    }
    // A completed fetch `secondsAgo` before the launch, with its index and banners saved.
    void SavedFetch(const std::vector<App>& apps, int64_t secondsAgo = 3600)
    {
        Store("isSelfReady", 1);
        Store("ticks", std::to_string(LaunchTicks - secondsAgo));
        Save("ads.json", Index(apps));
        for (const App& app : apps) Save(app.File, PngHeader(800, 200));
    }
    // The server's folder with these apps and an 800 x 200 banner for each.
    void Publish(const std::vector<App>& apps)
    {
        server.Put("ads.json", Index(apps));
        for (const App& app : apps) server.Put(app.File, PngHeader(800, 200));
    }

    // ---- launch --------------------------------------------------------------------------
    // Launches at the menu with a spelling chosen, connected to `baseUrl` (the server by
    // default); the first frame runs the start hooks, and so the fetch decision.
    void Launch(int level = 1)
    {
        Store("currentLevel", level);
        Store("selectedLanguage", Globals::LangAmerican);
        game.Settings().Save();
        game.Launch();
        Connect();
        game.Step();
    }
    void Restart()
    {
        game.Restart();
        Connect();
        game.Step();
    }
    void Connect()
    {
        Globals::SelfAdBannerUrl = baseUrl;
        game.Platform().OfflineHttp().Use(http);
        if (helperDecodeSeconds > 0) {  // as on the desktop, each decode in a helper process
            auto decoder = std::make_unique<engine::HelperImageDecoder>("/proc/self/exe", helperDecodeSeconds);
            helperDecoder = decoder.get();
            game.Platform().UseImageDecoder(std::move(decoder));
        }
        callsBefore = http->Finished();
        requestsBefore = server.Requests().size();
    }
    // Waits (in real time) for the worker's `calls` GETs and the end of its pass, then runs one
    // second of frames: the main thread takes the result over within it.
    void FinishFetch(int calls)
    {
        ASSERT_TRUE(http->WaitForCalls(calls)) << "the worker made " << http->Finished() << " GETs";
        WaitForTheWorkersEnd();
        game.StepSeconds(1.0);
    }
    // Waits (in real time, no frames) until the worker has raised one of its flags: its pass is
    // over, files and all.
    void WaitForTheWorkersEnd()
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!SelfAds::FetchEnded() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(SelfAds::FetchEnded()) << "the worker's pass never ended";
    }
    // True when this run decided at its start against a fetch and made no GET. The decision is
    // taken in the start hooks of the first frame, so no worker can be on its way afterwards.
    bool NothingFetched()
    {
        game.StepSeconds(1.5);
        return !SelfAds::FetchStarted() && http->Finished() == callsBefore &&
               server.Requests().size() == requestsBefore;
    }

    // ---- the banner ----------------------------------------------------------------------
    void OpenGameplay()
    {
        game.Tap("SceneMenu/BtnPlay");
        game.StepFrames(3);
    }
    engine::Node& Banner() { return game.N("SceneGamePlay/SelfAd"); }
    engine::Image& BannerImage() { return *Banner().Get<engine::Image>(); }
    bool Revealed() { return Banner().GetAnimator()->GetBool("IsShowSelfAd"); }
    ShowSelfAds& BannerBehaviour() { return *Banner().Get<ShowSelfAds>(); }
    void ActivateBanner()  // as the gameplay screen does after a solved level
    {
        Banner().SetActive(false);
        Banner().SetActive(true);
    }
    // Runs frames until the banner's decode (on a worker) has come back to the main thread.
    void SettleBanner()
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (BannerBehaviour().DecodePending() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            game.Step();
        }
        ASSERT_FALSE(BannerBehaviour().DecodePending()) << "the banner's decode never came back";
    }
    void TypeAnswer()
    {
        for (char c : GamePlayHandler::Instance->CurrentLevelRecord()->Question) {
            game.TypeKey(engine::Key::Letter(c));
            game.Step();
        }
    }

    PromoServer server;
    std::string baseUrl = server.BaseUrl();
    std::shared_ptr<CountingHttp> http = std::make_shared<CountingHttp>();
    // Above 0: banners are decoded by promotion helper processes (this program run again, with the
    // decoder of HelperMain.cpp), stopped past this many seconds; else by the headless decoder.
    double helperDecodeSeconds = 0;
    engine::HelperImageDecoder* helperDecoder = nullptr;  // the platform's, while it decodes in helpers
    int callsBefore = 0;                                  // GETs made before this run
    size_t requestsBefore = 0;
    GameHarness game;  // last: the engine (and its worker) ends before the server
};

}  // namespace velkaro::testing
