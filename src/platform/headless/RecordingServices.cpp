/*
 * Carries out the recording and scripting behind the headless services. Most calls append to a
 * list before or instead of acting, and the test's settings pick the outcome. Channels write into
 * the list of the audio device that made them, and rewarded ads enrol themselves with their
 * client, so both owners must outlive what they create. An ad's outcome travels from Load or Show
 * through a short-lived thread to the main-thread queue, so its callbacks come only once that
 * queue runs.
 */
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
    RecordingChannel(RecordingAudio& owner, int id) : TimedChannel(owner.theClock), theOwner(owner), theId(id) {}
    void PlayOneShot(const SoundClip& clip, float volumeScale) override
    {
        if (!clip) return;
        // The two volumes are multiplied but the master is kept apart: a channel at 0.5 with a
        // scale of 0.5 is recorded as 0.25, whatever the master volume.
        theOwner.plays.push_back({theId, clip->Name, true, Volume() * volumeScale, theOwner.master});
    }

protected:
    void Started() override { theOwner.plays.push_back({theId, Clip()->Name, false, Volume(), theOwner.master}); }

private:
    RecordingAudio& theOwner;
    int theId;
};

std::unique_ptr<AudioChannel> RecordingAudio::CreateChannel()
{
    // Incremented before use, so the first channel gets 1; numbers are not reused when a channel
    // goes away.
    return std::make_unique<RecordingChannel>(*this, ++channels);
}

std::vector<RecordingAudio::Play> RecordingAudio::PlaysOf(const std::string& clip) const
{
    std::vector<Play> out;
    std::copy_if(plays.begin(), plays.end(), std::back_inserter(out), [&](const Play& p) { return p.Clip == clip; });
    return out;
}

// ---- analytics -----------------------------------------------------------------------------

int RecordingAnalytics::Deliver(AnalyticsEvent event)
{
    // Throws before the event is stored, so a failed delivery does not show up in Events. The
    // failure stays in force until FailEvent is given another name.
    if (!failName.empty() && event.Name == failName) throw std::runtime_error(failMessage);
    events.push_back(std::move(event));
    return 0;
}

std::vector<AnalyticsEvent> RecordingAnalytics::EventsNamed(const std::string& name) const
{
    std::vector<AnalyticsEvent> out;
    std::copy_if(events.begin(), events.end(), std::back_inserter(out), [&](const auto& e) { return e.Name == name; });
    return out;
}

// ---- notifications -------------------------------------------------------------------------

int RecordingNotifications::Schedule(const Notification& notification)
{
    // The due time is fixed from the wall clock now; setting that clock later does not move it. A
    // delay of 60 seconds asked at 14:07:09 is due at 14:08:09.
    Scheduled s{notification, theClock.Now().AddSeconds(notification.DelaySeconds)};
    history.push_back(s);
    // Scheduling an id again replaces its pending notice, while the history keeps both.
    pending[notification.Id] = s;
    return notification.Id;
}

void RecordingNotifications::Cancel(int id)
{
    cancels.push_back(id);
    // An id that is not pending is still recorded above, and erasing it does nothing. Only this
    // call removes a notice, so one whose due time has passed still counts as pending.
    pending.erase(id);
}

void RecordingNotifications::AskPermission()
{
    ++asks;
    // A permission already settled, or not needed, is left as it is though the ask is counted. An
    // answer of NotAsked leaves the question open for another ask.
    if (permission == NoticePermission::NotAsked) permission = answer;
}

std::vector<RecordingNotifications::Scheduled> RecordingNotifications::Pending() const
{
    std::vector<Scheduled> out;
    // The map yields notices by ascending id, not in the order they were scheduled.
    for (const auto& [id, s] : pending) out.push_back(s);
    return out;
}

// ---- URLs ------------------------------------------------------------------------------------

void RecordingUrlOpener::Open(std::string_view url, Done done)
{
    urls.emplace_back(url);
    if (Next == Outcome::Later) {
        // An empty callback may be stored too; Answer tests each one before calling it.
        waiting.push_back(std::move(done));
        return;
    }
    if (done) done(Next == Outcome::Opens);
}

void RecordingUrlOpener::Answer(bool opened)
{
    std::vector<Done> answering;
    answering.swap(waiting);  // an answer may open another address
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
    // Only the dimensions are filled in, so callers can lay out by size but must not expect pixel
    // data.
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->Width = header->Width;
    bitmap->Height = header->Height;
    return DecodedPicture::Of(std::move(bitmap));
}

void OfflineHttpClient::GetToFile(const std::string& url, const std::filesystem::path& destination, int64_t maxBytes)
{
    if (real) return real->GetToFile(url, destination, maxBytes);
    throw HttpError("no network: " + url);
}

void OfflineHttpClient::Get(const std::string& url, const std::filesystem::path& destination, int64_t maxBytes,
                            Done done)
{
    if (real) return real->Get(url, destination, maxBytes, std::move(done));
    // The qualified name runs the base class's version; a plain Get would come straight back to
    // this override.
    HttpClient::Get(url, destination, maxBytes, std::move(done));
}

// ---- rewarded video ------------------------------------------------------------------------

class ScriptedRewardedAd : public RewardedAd {
public:
    explicit ScriptedRewardedAd(ScriptedRewardedAdClient& client) : theClient(client) { theClient.ads.push_back(this); }
    ~ScriptedRewardedAd() override
    {
        *theAlive = false;
        std::erase(theClient.ads, this);
    }

    void Load(const AdRequest& request) override
    {
        theClient.requests.push_back(request);
        auto outcome = theClient.DefaultLoad;
        // With a script of Fails, Waits and a default of Loads, the first load fails, the second
        // waits and the third succeeds. The script is shared by the client's ads, in the order
        // they load.
        if (!theClient.LoadScript.empty()) {
            outcome = theClient.LoadScript.front();
            theClient.LoadScript.pop_front();
        }
        if (outcome == ScriptedRewardedAdClient::LoadOutcome::Waits)
            waiting = true;
        else
            FinishLoad(outcome == ScriptedRewardedAdClient::LoadOutcome::Loads);
    }
    bool IsLoaded() const override { return loaded && !shown; }
    void Show() override
    {
        ++theClient.shows;
        // The attempt has been counted by now, but showing an ad that is not ready raises no
        // callback.
        if (!IsLoaded()) return;
        // Set before the outcome is chosen and not reset, so an ad can be shown once, and even a
        // scripted failure to show uses it up.
        shown = true;
        using S = ScriptedRewardedAdClient::ShowOutcome;
        switch (theClient.NextShow) {
            case S::EarnAndClose:
                RaiseReward();
                RaiseClosed();
                break;
            case S::EarnAndWait:
                RaiseReward();
                // Marks the ad for CloseShowing, which raises the closed event later.
                open = true;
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
        // Cleared at once, so a second FinishPendingLoads does not answer the same load twice.
        waiting = false;
        if (ok)
            Raise([this] {
                // Set inside the queued event, so IsLoaded stays false until the main thread has
                // run it.
                loaded = true;
                if (OnLoaded) OnLoaded();
            });
        else
            Raise([this] {
                if (OnFailedToLoad) OnFailedToLoad({"scripted load failure"});
            });
    }
    bool Waiting() const { return waiting; }
    bool Open() const { return open; }
    void Close()
    {
        open = false;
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
        // Fetched on the calling thread, so an engine must be current whenever an ad raises an
        // event.
        MainThreadQueue* queue = &Engine::Current().MainThread();
        std::shared_ptr<std::atomic<bool>> alive = theAlive;
        // Joining waits for the post, not for the event itself. It also keeps the order: in
        // EarnAndClose the reward is queued before the close.
        std::thread([queue, alive, event = std::move(event)] {
            queue->Post([alive, event] {
                if (*alive) event();
            });
        }).join();
    }

    ScriptedRewardedAdClient& theClient;
    // Shared with the queued events, so the flag can still be read after the ad is gone.
    std::shared_ptr<std::atomic<bool>> theAlive = std::make_shared<std::atomic<bool>>(true);
    bool loaded = false, shown = false, waiting = false, open = false;
};

std::unique_ptr<RewardedAd> ScriptedRewardedAdClient::CreateRewardedAd(std::string_view adUnitId)
{
    unitIds.emplace_back(adUnitId);
    return std::make_unique<ScriptedRewardedAd>(*this);
}

void ScriptedRewardedAdClient::FinishPendingLoads(bool succeed)
{
    // Loops over a copy, so changes to the client's list cannot disturb the iteration.
    for (auto* ad : std::vector<ScriptedRewardedAd*>(ads))
        if (ad->Waiting()) ad->FinishLoad(succeed);
}

void ScriptedRewardedAdClient::CloseShowing()
{
    for (auto* ad : std::vector<ScriptedRewardedAd*>(ads))
        if (ad->Open()) ad->Close();
}

int ScriptedRewardedAdClient::LiveAds() const
{
    return static_cast<int>(ads.size());
}

std::vector<std::string> RecordingSpeech::Texts() const
{
    std::vector<std::string> texts;
    for (const Said& s : said) texts.push_back(s.Text);
    return texts;
}

// ---- clipboard and text field --------------------------------------------------------------

bool RecordingClipboard::Copy(const std::string& text)
{
    // A refused copy leaves both Holding and the list of copies untouched.
    if (Refuse) return false;
    copied.push_back(text);
    Holding = text;
    return true;
}

void ScriptedTextField::Open(Vec2 centre, Vec2 size, const Request& request)
{
    theRequest = request;
    theCentre = centre;
    theSize = size;
    // Each opening starts from the request's text and discards what was typed before; closing
    // leaves the text readable.
    theText = request.Text;
    open = true;
}

void ScriptedTextField::Place(Vec2 centre, Vec2 size)
{
    theCentre = centre;
    theSize = size;
}

}  // namespace engine
