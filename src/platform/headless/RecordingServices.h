// The headless platform's outside services: each records what the game asked of it, so tests
// can read every sound played, event sent, notice scheduled, address opened and text shared.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/LocalDateTime.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/Audio.h"
#include "platform/services/Clipboard.h"
#include "platform/services/HttpClient.h"
#include "platform/services/ImageDecoder.h"
#include "platform/services/NotificationScheduler.h"
#include "platform/services/RewardedAdClient.h"
#include "platform/services/ShareSheet.h"
#include "platform/services/Speech.h"
#include "platform/services/TextField.h"
#include "platform/services/UrlOpener.h"

namespace engine {

class MonotonicClock;
class WallClock;

// ---- audio ---------------------------------------------------------------------------------

class RecordingAudio : public AudioDevice {
public:
    struct Play {
        int Channel = 0;            // 1, 2, ... in creation order
        std::string Clip;           // the clip's name
        bool OneShot = false;       // false: the channel's assigned clip (re)started
        float Volume = 0.0f;        // channel volume times the one-shot's scale
        float MasterVolume = 0.0f;  // the master volume when it started
    };
    explicit RecordingAudio(const MonotonicClock& clock) : theClock(clock) {}  // times the clips
    std::unique_ptr<AudioChannel> CreateChannel() override;
    void SetMasterVolume(float volume) override { master = volume; }
    float MasterVolume() const override { return master; }

    const std::vector<Play>& Plays() const { return plays; }
    std::vector<Play> PlaysOf(const std::string& clip) const;
    void ClearPlays() { plays.clear(); }
    int ChannelCount() const { return channels; }

private:
    friend class RecordingChannel;
    const MonotonicClock& theClock;
    std::vector<Play> plays;
    float master = 1.0f;
    int channels = 0;
};

// ---- analytics -----------------------------------------------------------------------------

class RecordingAnalytics : public AnalyticsService {
public:
    const std::vector<AnalyticsEvent>& Events() const { return events; }
    std::vector<AnalyticsEvent> EventsNamed(const std::string& name) const;
    void Clear() { events.clear(); }
    // When set, the next deliveries of this event name throw std::runtime_error(message).
    void FailEvent(std::string name, std::string message)
    {
        failName = std::move(name);
        failMessage = std::move(message);
    }

protected:
    int Deliver(AnalyticsEvent event) override;

private:
    std::vector<AnalyticsEvent> events;
    std::string failName, failMessage;
};

// ---- notifications -------------------------------------------------------------------------

class RecordingNotifications : public NotificationScheduler {
public:
    explicit RecordingNotifications(const WallClock& clock) : theClock(clock) {}
    struct Scheduled {
        Notification Notice;
        LocalDateTime Due;
    };
    using NotificationScheduler::Schedule;
    int Schedule(const Notification& notification) override;
    void Cancel(int id) override;

    const std::vector<Scheduled>& History() const { return history; }   // every notice ever scheduled
    std::vector<Scheduled> Pending() const;                             // scheduled, not cancelled
    const std::vector<int>& CancelRequests() const { return cancels; }  // every id asked, pending or not

    // As a platform that asks its player (a browser) would answer; NotNeeded by default.
    NoticePermission Permission() const override { return permission; }
    void AskPermission() override;  // recorded; the answer is what SetPermissionAnswer says
    void SetPermission(NoticePermission value) { permission = value; }
    void SetPermissionAnswer(NoticePermission value) { answer = value; }  // NotAsked: the question dismissed
    int PermissionAsks() const { return asks; }                           // times the platform's question was put

private:
    const WallClock& theClock;
    std::vector<Scheduled> history;
    std::map<int, Scheduled> pending;
    std::vector<int> cancels;
    NoticePermission permission = NoticePermission::NotNeeded;
    NoticePermission answer = NoticePermission::Granted;
    int asks = 0;
};

// ---- share sheet and URLs ------------------------------------------------------------------

class RecordingShareSheet : public ShareSheet {
public:
    struct Request {
        std::string Title, Text;
    };
    void Share(const std::string& title, const std::string& text) override { requests.push_back({title, text}); }
    const std::vector<Request>& Requests() const { return requests; }

private:
    std::vector<Request> requests;
};

// ---- speech --------------------------------------------------------------------------------

class RecordingSpeech : public SpeechService {
public:
    struct Said {
        std::string Text;
        Utterance Kind;
        friend bool operator==(const Said&, const Said&) = default;
    };
    void Say(const std::string& text, Utterance kind) override { said.push_back({text, kind}); }
    const std::vector<Said>& Spoken() const { return said; }
    std::vector<std::string> Texts() const;  // what was said, in order, whatever its kind
    void Clear() { said.clear(); }

private:
    std::vector<Said> said;
};

// Keeps what was copied, and pastes what the test put on it; refuses every copy when told to.
class RecordingClipboard : public ClipboardService {
public:
    bool Refuse = false;  // as a desktop with no clipboard owner
    std::string Holding;  // what a paste gives, and what the last copy put there

    bool Copy(const std::string& text) override;
    std::string Paste() override { return Holding; }
    const std::vector<std::string>& Copied() const { return copied; }  // every copy that went through

private:
    std::vector<std::string> copied;
};

// A platform's own text field as the browser has one (TextField.h): the test types into it
// (Type) while the game has it open, and reads where the game placed it.
class ScriptedTextField : public TextField {
public:
    void Open(Vec2 centre, Vec2 size, const Request& request) override;
    void Place(Vec2 centre, Vec2 size) override;
    void Close() override { open = false; }
    bool IsOpen() const override { return open; }
    std::string Text() const override { return theText; }

    void Type(const std::string& text) { theText = text; }  // what the field holds now, as after typing or a paste
    const Request& LastRequest() const { return theRequest; }
    Vec2 Centre() const { return theCentre; }
    Vec2 Size() const { return theSize; }

private:
    Request theRequest;
    Vec2 theCentre, theSize;
    std::string theText;
    bool open = false;
};

// Records every address asked for, and answers as the test says: opened (the default) or not, at
// once as a browser does, or only when the test calls Answer, as a desktop's opener ends later.
class RecordingUrlOpener : public UrlOpener {
public:
    enum class Outcome { Opens, Fails, Later };
    Outcome Next = Outcome::Opens;  // how every later Open answers

    using UrlOpener::Open;
    void Open(std::string_view url, Done done) override;
    void Answer(bool opened);  // answers every Open left waiting (Outcome::Later), oldest first
    const std::vector<std::string>& Opened() const { return urls; }  // every address asked for
    size_t Waiting() const { return waiting.size(); }

private:
    std::vector<std::string> urls;
    std::vector<Done> waiting;
};

// ---- images and HTTP -----------------------------------------------------------------------

// Reads the size from a PNG or JPEG header and decodes no pixels; anything else is refused, and
// so is a picture over the limits, as on the desktop. Thread-safe: it keeps no state.
class HeaderImageDecoder : public ImageDecoder {
public:
    DecodedPicture Decode(std::span<const uint8_t> bytes, const PictureLimits& limits) override;
};

// No network: every GET fails, unless a test installs a real client (both entry points go to it).
class OfflineHttpClient : public HttpClient {
public:
    void GetToFile(const std::string& url, const std::filesystem::path& destination, int64_t maxBytes) override;
    void Get(const std::string& url, const std::filesystem::path& destination, int64_t maxBytes, Done done) override;
    void CancelAll() override
    {
        if (real) real->CancelAll();
    }
    void Use(std::shared_ptr<HttpClient> client) { real = std::move(client); }

private:
    std::shared_ptr<HttpClient> real;
};

// ---- rewarded video ------------------------------------------------------------------------

// Each load and show raises its callbacks from a thread of its own, through the main-thread
// queue, as a real network client does. Tests script the outcomes.
class ScriptedRewardedAdClient : public RewardedAdClient {
public:
    enum class LoadOutcome { Loads, Fails, Waits };  // Waits: until FinishPendingLoads
    enum class ShowOutcome { EarnAndClose, EarnAndWait, CloseWithoutReward, FailToShow };

    std::unique_ptr<RewardedAd> CreateRewardedAd(std::string_view adUnitId) override;

    std::deque<LoadOutcome> LoadScript;  // consumed one a load; DefaultLoad after that
    LoadOutcome DefaultLoad = LoadOutcome::Loads;
    ShowOutcome NextShow = ShowOutcome::EarnAndClose;

    void FinishPendingLoads(bool succeed);  // raises loaded (or failed) for waiting loads
    void CloseShowing();                    // raises closed for an ad left open by EarnAndWait

    const std::vector<std::string>& AdUnitIds() const { return unitIds; }
    const std::vector<AdRequest>& Requests() const { return requests; }
    int ShowCount() const { return shows; }
    int LiveAds() const;

private:
    friend class ScriptedRewardedAd;
    std::vector<std::string> unitIds;
    std::vector<AdRequest> requests;
    std::vector<class ScriptedRewardedAd*> ads;  // live ads, non-owning
    int shows = 0;
};

}  // namespace engine
