#include "platform/headless/RecordingServices.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/PictureHeader.h"
#include "platform/TimedChannel.h"

namespace engine {

// ---- audio ---------------------------------------------------------------------------------

// Records each start of the assigned clip and each one-shot; the timing is the channel's own, on
// the headless clock, so a clip stops sounding when it would on a device.
class RecordingChannel : public TimedChannel {
public:
    RecordingChannel(RecordingAudio& owner, int id) : TimedChannel(owner.clock_), owner_(owner), id_(id) {}
    void PlayOneShot(const SoundClip& clip, float volumeScale) override
    {
        if (!clip) return;
        owner_.plays_.push_back({id_, clip->Name, true, Volume() * volumeScale, owner_.master_});
    }

protected:
    void Started() override { owner_.plays_.push_back({id_, Clip()->Name, false, Volume(), owner_.master_}); }

private:
    RecordingAudio& owner_;
    int id_;
};

std::unique_ptr<AudioChannel> RecordingAudio::CreateChannel()
{
    return std::make_unique<RecordingChannel>(*this, ++channels_);
}

std::vector<RecordingAudio::Play> RecordingAudio::PlaysOf(const std::string& clip) const
{
    std::vector<Play> out;
    std::copy_if(plays_.begin(), plays_.end(), std::back_inserter(out), [&](const Play& p) { return p.Clip == clip; });
    return out;
}

// ---- analytics -----------------------------------------------------------------------------

int RecordingAnalytics::Deliver(AnalyticsEvent event)
{
    if (!failName_.empty() && event.Name == failName_) throw std::runtime_error(failMessage_);
    events_.push_back(std::move(event));
    return 0;
}

std::vector<AnalyticsEvent> RecordingAnalytics::EventsNamed(const std::string& name) const
{
    std::vector<AnalyticsEvent> out;
    std::copy_if(events_.begin(), events_.end(), std::back_inserter(out),
                 [&](const auto& e) { return e.Name == name; });
    return out;
}

// ---- notifications -------------------------------------------------------------------------

int RecordingNotifications::Schedule(const Notification& notification)
{
    Scheduled s{notification, clock_.Now().AddSeconds(notification.DelaySeconds)};
    history_.push_back(s);
    pending_[notification.Id] = s;
    return notification.Id;
}

void RecordingNotifications::Cancel(int id)
{
    cancels_.push_back(id);
    pending_.erase(id);
}

void RecordingNotifications::AskPermission()
{
    ++asks_;
    if (permission_ == NoticePermission::NotAsked) permission_ = answer_;
}

std::vector<RecordingNotifications::Scheduled> RecordingNotifications::Pending() const
{
    std::vector<Scheduled> out;
    for (const auto& [id, s] : pending_) out.push_back(s);
    return out;
}

// ---- URLs ------------------------------------------------------------------------------------

void RecordingUrlOpener::Open(std::string_view url, Done done)
{
    urls_.emplace_back(url);
    if (Next == Outcome::Later) {
        waiting_.push_back(std::move(done));
        return;
    }
    if (done) done(Next == Outcome::Opens);
}

void RecordingUrlOpener::Answer(bool opened)
{
    std::vector<Done> answering;
    answering.swap(waiting_);  // an answer may open another address
    for (Done& done : answering)
        if (done) done(opened);
}

// ---- images and HTTP -----------------------------------------------------------------------

DecodedPicture HeaderImageDecoder::Decode(std::span<const uint8_t> bytes, const PictureLimits& limits)
{
    std::string why;
    const std::optional<PictureHeader> header = PictureHeader::Read(bytes, &why);
    if (!header) return DecodedPicture::Refusal(NotAPicture(why));
    if (!header->Fits(limits)) return DecodedPicture::Refusal("claims more pixels than its limits");
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->Width = header->Width;
    bitmap->Height = header->Height;
    return DecodedPicture::Of(std::move(bitmap));
}

void OfflineHttpClient::GetToFile(const std::string& url, const std::filesystem::path& destination, int64_t maxBytes)
{
    if (real_) return real_->GetToFile(url, destination, maxBytes);
    throw HttpError("no network: " + url);
}

void OfflineHttpClient::Get(const std::string& url, const std::filesystem::path& destination, int64_t maxBytes,
                            Done done)
{
    if (real_) return real_->Get(url, destination, maxBytes, std::move(done));
    HttpClient::Get(url, destination, maxBytes, std::move(done));
}

// ---- rewarded video ------------------------------------------------------------------------

class ScriptedRewardedAd : public RewardedAd {
public:
    explicit ScriptedRewardedAd(ScriptedRewardedAdClient& client) : client_(client) { client_.ads_.push_back(this); }
    ~ScriptedRewardedAd() override
    {
        *alive_ = false;
        std::erase(client_.ads_, this);
    }

    void Load(const AdRequest& request) override
    {
        client_.requests_.push_back(request);
        auto outcome = client_.DefaultLoad;
        if (!client_.LoadScript.empty()) {
            outcome = client_.LoadScript.front();
            client_.LoadScript.pop_front();
        }
        if (outcome == ScriptedRewardedAdClient::LoadOutcome::Waits)
            waiting_ = true;
        else
            FinishLoad(outcome == ScriptedRewardedAdClient::LoadOutcome::Loads);
    }
    bool IsLoaded() const override { return loaded_ && !shown_; }
    void Show() override
    {
        ++client_.shows_;
        if (!IsLoaded()) return;
        shown_ = true;
        using S = ScriptedRewardedAdClient::ShowOutcome;
        switch (client_.NextShow) {
            case S::EarnAndClose:
                RaiseReward();
                RaiseClosed();
                break;
            case S::EarnAndWait:
                RaiseReward();
                open_ = true;
                break;
            case S::CloseWithoutReward:
                RaiseClosed();
                break;
            case S::FailToShow:
                Raise([this] {
                    if (OnFailedToShow) OnFailedToShow({"scripted failure to show"});
                });
                break;
        }
    }

    void FinishLoad(bool ok)
    {
        waiting_ = false;
        if (ok)
            Raise([this] {
                loaded_ = true;
                if (OnLoaded) OnLoaded();
            });
        else
            Raise([this] {
                if (OnFailedToLoad) OnFailedToLoad({"scripted load failure"});
            });
    }
    bool Waiting() const { return waiting_; }
    bool Open() const { return open_; }
    void Close()
    {
        open_ = false;
        RaiseClosed();
    }

private:
    void RaiseReward()
    {
        Raise([this] {
            if (OnUserEarnedReward) OnUserEarnedReward({"coins", 5.0});
        });
    }
    void RaiseClosed()
    {
        Raise([this] {
            if (OnClosed) OnClosed();
        });
    }
    // From another thread, through the main-thread queue, and never after this ad is gone.
    void Raise(std::function<void()> event)
    {
        MainThreadQueue* queue = &Engine::Current().MainThread();
        std::shared_ptr<std::atomic<bool>> alive = alive_;
        std::thread([queue, alive, event = std::move(event)] {
            queue->Post([alive, event] {
                if (*alive) event();
            });
        }).join();
    }

    ScriptedRewardedAdClient& client_;
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
    bool loaded_ = false, shown_ = false, waiting_ = false, open_ = false;
};

std::unique_ptr<RewardedAd> ScriptedRewardedAdClient::CreateRewardedAd(std::string_view adUnitId)
{
    unitIds_.emplace_back(adUnitId);
    return std::make_unique<ScriptedRewardedAd>(*this);
}

void ScriptedRewardedAdClient::FinishPendingLoads(bool succeed)
{
    for (auto* ad : std::vector<ScriptedRewardedAd*>(ads_))
        if (ad->Waiting()) ad->FinishLoad(succeed);
}

void ScriptedRewardedAdClient::CloseShowing()
{
    for (auto* ad : std::vector<ScriptedRewardedAd*>(ads_))
        if (ad->Open()) ad->Close();
}

int ScriptedRewardedAdClient::LiveAds() const
{
    return static_cast<int>(ads_.size());
}

std::vector<std::string> RecordingSpeech::Texts() const
{
    std::vector<std::string> texts;
    for (const Said& s : said_) texts.push_back(s.Text);
    return texts;
}

// ---- clipboard and text field --------------------------------------------------------------

bool RecordingClipboard::Copy(const std::string& text)
{
    if (Refuse) return false;
    copied_.push_back(text);
    Holding = text;
    return true;
}

void ScriptedTextField::Open(Vec2 centre, Vec2 size, const Request& request)
{
    request_ = request;
    centre_ = centre;
    size_ = size;
    text_ = request.Text;
    open_ = true;
}

void ScriptedTextField::Place(Vec2 centre, Vec2 size)
{
    centre_ = centre;
    size_ = size;
}

}  // namespace engine
