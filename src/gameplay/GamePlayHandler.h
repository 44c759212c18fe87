// GamePlayHandler: the behaviour of the gameplay screen. It owns the level in play: it takes
// the current level from the catalogue, shows the word shuffled and the clue, lays out one
// answer slot per letter, restores the letters revealed earlier in the level, takes answer
// entry (on-screen keys, hardware keys, slot taps), judges every complete answer, and moves on
// when the next-level button is pressed or the milestone reward is claimed. It also carries the
// assists (clue, reveal, skip, solve, shuffle), paid with coins or, for the clue and the skip,
// with a rewarded video (AdsManager grants those when the video closes).
//
// There is one instance, GamePlayHandler::Instance; its node bears the tag "TagGameController",
// by which slots and keys find it at press time.
//
// A level that is answered or solved is finished until the next one is laid out: answer entry
// (keys, slot taps) and the assists do nothing and charge nothing, so its bonus, its milestone
// and its level-complete report each happen once; their buttons are not interactable meanwhile,
// so a screen reader lists them as unavailable and Tab passes them by. That lasts across a restart: the finish is
// stored (Globals::LevelFinished) in the save that holds what it paid, and a level laid out again on a stored finish is
// shown finished. The answer is also taken in the word's other spelling (CENTRE for CENTER) when that uses exactly the
// letters shown.
//
// Sections: wiring · lifecycle · level set-up · answer entry · verdict · moving on · assists
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gameplay/AnswerKey.h"
#include "platform/Behaviour.h"
#include "platform/Stopwatch.h"
#include "platform/Template.h"
#include "platform/Widgets.h"
#include "platform/services/Audio.h"
#include "state/LevelFinish.h"

namespace velkaro {

class Level;

class GamePlayHandler : public engine::Behaviour {
public:
    static constexpr const char* ControllerTag = "TagGameController";
    static inline GamePlayHandler* Instance = nullptr;

    // Figures of the game's rules that the screens show too.
    static constexpr int CoinsForShuffle = 1;
    static constexpr int MilestonePeriod = 25;  // levels between two milestone rewards
    static constexpr int BonusPeriod = 5;       // every fifth level solved pays the solving bonus

    // ===== wiring (from the scene, in declaration order) ===================================
    engine::TextLabel* QuestionText = nullptr;  // the shuffled answer word
    engine::TextLabel* HintText = nullptr;      // the clue; enabled only while it is shown
    engine::TextLabel* LevelText = nullptr;     // "Level N"
    engine::Node* ApproxAnswer = nullptr;       // the nearly-right indicator
    engine::Node* BtnSolve = nullptr;           // has an animator
    engine::Node* BtnHint = nullptr;            // has an animator
    engine::Node* BtnReveal = nullptr;          // has a dissolve effect
    engine::TextLabel* NumRevealsLeft = nullptr;
    engine::Node* BtnRevealRedCircle = nullptr;
    engine::Node* AnswerKeyArea = nullptr;  // its width sets the slot layout
    engine::Template AnswerKey;             // the slot template, copied once per letter
    int KeyWidth = 100;                     // slot width; set at every level (90 or 100)
    int HorizontalSpacing = 20;             // gap between neighbouring slots
    engine::Node* KeyboardArea = nullptr;
    engine::Node* Popup = nullptr;
    engine::Node* PopupNextLevel = nullptr;
    engine::Node* PopupReward = nullptr;
    engine::Node* PopupHint = nullptr;
    engine::Node* PopupSkip = nullptr;
    engine::Node* PopupRateUs = nullptr;
    engine::Node* BtnNextQuestion = nullptr;
    engine::Node* SelfAd = nullptr;
    engine::Node* RewardImage = nullptr;
    engine::Node* SceneGamePlay = nullptr;
    engine::Node* SceneAllLevelsCompleted = nullptr;
    engine::SoundClip SndLevelCompleted;
    engine::SoundClip SndApproxAnswer;
    engine::SoundClip SndWrongAnswer;
    engine::Node* Sidebar = nullptr;
    engine::Node* TopToast = nullptr;
    engine::Node* AssistBar = nullptr;  // the assists' buttons, ignored (not interactable) on a finished level

    // ===== operations bound to controls ====================================================
    void ShowNextQuestion();                   // lays out level CurrentLevel, or shows the ending
    void HandleNextButtonClick();              // the next-level button
    void GiveRewardAndShowNextLevel();         // the milestone reward popup's control
    void KeyPressed(const std::string& text);  // puts text into the first empty slot
    void BackspacePressed();                   // empties the last typed slot
    void RemoveEnteredLetterAtPos(int pos);    // empties the slot at pos unless revealed
    void ResetAnswer();                        // empties every slot that is not revealed

    // ===== assists: buttons, offer popups, confirmation popup, the video's close ===========
    void AskToShowHint();                     // the clue button: the clue offer, or the clue's pulse
    void ShowHintForCoins();                  // 5 coins, or the not-enough-coins popup
    void ShowHintForVideo();                  // a video; its close shows the clue
    void ShowHint();                          // shows the clue and stores it for this level
    void AskToSkip();                         // the skip button: the skip offer
    void SkipLevelForCoins();                 // 5 coins, or the not-enough-coins popup
    void SkipLevelForVideo();                 // a video; its close skips the level
    void SkipLevel();                         // reports the level as skipped and sets up the next
    void AskToSolve();                        // the solve button: the confirmation popup
    void Solve();                             // shows the answer (the popup's yes has charged 20)
    void Reveal();                            // 2 coins: one more letter, up to 4 a level
    void ShuffleButton();                     // 1 coin: the letters in a new order
    void ShowPopup(const std::string& type);  // the confirmation popup with this PopupTypes value
    // +1 for an assist paid with a video, -1 for one paid with coins, never below 0.
    void UpdateContinueForVideoCount(bool isVideo);

    // ===== read-only views, for tests and the scene ========================================
    const std::vector<velkaro::AnswerKey>& AnswerKeys() const { return listAnswerKeys; }
    const std::vector<engine::Node*>& AnswerKeyNodes() const { return listObjectAnswerKeys; }
    int RevealCount() const { return revealCount; }
    bool IsHintTaken() const { return isHintTaken; }
    bool WasSolveUsed() const { return wasSolveUsed; }
    bool IsLevelFinished() const { return isLevelFinished; }  // answered or solved, not moved on yet
    const Level* CurrentLevelRecord() const { return level; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroy() override;
    void OnFrame() override;
    void OnGuiEvent(const engine::GuiEvent& event) override;

private:
    engine::Routine InitNextFrame();
    void Init();
    void CleanUpAndInit();
    std::string Shuffle(const std::string& str) const;
    void RestoreRevealedPositions();
    std::optional<LevelFinish::How> FinishedInAnEarlierRun() const;
    void ShowFinishedAgain(LevelFinish::How how);
    void CreateAnswerKeyArea();
    void CreateAnswerKey(char c, int pos, int x, int y);
    int GetInitialXCordinateForRow(int numLetters) const;
    void ToggleKeyboardVisibility(bool show);
    void SetEntryInteractable(bool interactable);
    void AnimateButtons();
    void ValidateAnswer();
    bool IsAnsweredRight(int correct) const;
    void ShowAnswered();
    void ShowRewardWaiting();
    void ShowSolved();
    void SendText(int pos, const std::string& text);
    void SendLevelCompleteEvent(bool isAutoSolve, bool isSkipped);
    bool PayForAssist(int price);
    bool PayForVideoAssistWithCoins(int price);
    void GrantRewardedVideo(int purpose);  // a clue or skip video has closed (AdsManager's message)
    void ShowVideoFor(int purpose);

    std::vector<engine::Node*> listObjectAnswerKeys;
    std::vector<velkaro::AnswerKey> listAnswerKeys;
    std::vector<int> listRevealedPositions;
    int revealCount = 0;
    int answerKeyOverallIndex = 0;
    Level* level = nullptr;  // a record of the catalogue, which owns it
    bool wasSolveUsed = false;
    bool isLevelFinished = false;  // answered or solved: entry and assists are over
    bool isRewardWaiting = false;  // answered at a milestone: the reward popup pays once
    bool isLaidOut = false;        // the first level has been laid out (one frame after start)
    bool showApproxToast = true;
    bool isHintTaken = false;
    engine::Stopwatch stopwatch;
};

}  // namespace velkaro
