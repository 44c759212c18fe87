// SponsoredCard: the full-screen card a house ad shows (HouseAdClient.h), built from engine nodes
// under Engine::Overlay() so that it needs no window and draws above every screen. A backdrop
// keeps taps off the game while it is open.
//
// The card counts down (frame time, from the frame after it appeared); when the countdown is
// over the reward is earned, once, and a Continue button appears. The close button is there
// throughout: closing before the end earns nothing. The card reports both moments to its ad
// through two calls, and only while that ad is alive; when the ad is destroyed first, the card
// takes itself away on its next frame without a word.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/Behaviour.h"
#include "platform/Widgets.h"

namespace engine {

class SponsoredCard : public Behaviour {
public:
    // What one card says and shows: a picture of the game's own assets and two texts.
    struct Content {
        std::string Picture;
        std::string Title;
        std::string Body;
    };
    struct Calls {
        std::function<void()> Earned;                      // the countdown has finished
        std::function<void()> Closed;                      // the player closed the card
        std::shared_ptr<const std::atomic<bool>> AdAlive;  // the calls are made only while true
    };

    static constexpr const char* NodeName = "SponsoredCard";

    // A detached card; attach it under Engine::Overlay().
    static std::unique_ptr<Node> Build(const Content& content, double countdownSeconds, Calls calls);
    static Node* OpenCard();  // the card on screen, or null

    void Close();                                   // the close and Continue buttons
    double Remaining() const { return remaining; }  // seconds of countdown left
    bool Earned() const { return earned; }

protected:
    void OnFrame() override;
    bool MovesEveryFrame() const override { return !closed && !earned; }  // the countdown

private:
    bool AdAlive() const { return calls.AdAlive && *calls.AdAlive; }
    void ShowCountdown();
    void Earn();

    Calls calls;
    double remaining = 0.0;
    bool earned = false;
    bool closed = false;
    TextLabel* countdownLabel = nullptr;  // on this card's own nodes
    TextLabel* footerLabel = nullptr;
    Node* continueButton = nullptr;
    int shownSeconds = -1;  // the whole seconds the countdown label shows now
};

}  // namespace engine
