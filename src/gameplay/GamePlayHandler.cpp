// GamePlayHandler's body (GamePlayHandler.h says what it owns and the rules of a finished
// level).
//
// Sections, each opened by a "// =====" banner (assists by "// ----" ones):
//   lifecycle         creation and destruction, start (laid out a frame later), activation
//   level set-up      the level from the catalogue, the shuffled word, the clue, the slots and
//                     the letters revealed before, a stored finish shown finished
//   answer entry      keys, hardware keys and slot taps filling and emptying the slots
//   verdict           a complete answer judged: right (either spelling), nearly right, wrong
//   hooks             the level label and hardware keys
//   moving on         the next-level button, the milestone reward, the next question
//   assists           the clue, skipping, solving, revealing a letter, shuffling
#include "gameplay/GamePlayHandler.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>

#include "gameplay/GameplayAnnouncements.h"
#include "levels/Levels.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Saturating.h"
#include "rewards/AdsManager.h"
#include "screens/SoundManager.h"
#include "services/Analytics.h"
#include "services/NotificationsHandler.h"
#include "state/Globals.h"
#include "state/LevelFinish.h"
#include "state/ToastTexts.h"

namespace velkaro {

using engine::Node;
using engine::SetActive;  // null-safe

namespace {

void PlayState(Node* node, std::string_view state)
{
    if (!node) return;
    if (auto* animator = node->Get<engine::Animator>()) animator->Play(state);
}

constexpr int SlotRowY = -50;

// A slot a reveal may pick: not revealed, and not already holding its right letter.
bool IsRevealable(const AnswerKey& key)
{
    return !key.IsRevealed && key.EnteredLetter != key.CorrectLetter;
}

// A complete answer that spells another real word (RECENT for CENTER) is judged as any other
// wrong answer; the toast also says it is a word, but not twice in a row for the same word.
void TellItIsAnotherWord(const std::vector<AnswerKey>& keys, const Level& level, Node* topToast)
{
    std::string typed;
    for (const AnswerKey& key : keys) typed += key.EnteredLetter;
    if (!Levels::IsOtherWord(level.Question, typed)) return;
    std::string message = OtherWordToast(typed);
    if (Globals::ToastMessage == message) return;
    Globals::ToastMessage = std::move(message);
    SetActive(topToast, false);  // a toast that is up gives way to this one
    SetActive(topToast, true);
}
}  // namespace

// ===== lifecycle ===============================================================================

void GamePlayHandler::OnCreate()
{
    Instance = this;
    HandleMessage(AdsManager::GrantRewardMessage, &GamePlayHandler::GrantRewardedVideo);
}

void GamePlayHandler::OnDestroy()
{
    if (Instance == this) Instance = nullptr;
}

void GamePlayHandler::OnStart()
{
    StartRoutine(InitNextFrame());
}

engine::Routine GamePlayHandler::InitNextFrame()
{
    co_await engine::NextFrame();
    Init();
}

void GamePlayHandler::Init()
{
    isLaidOut = true;
    listObjectAnswerKeys.clear();
    listAnswerKeys.clear();
    listRevealedPositions.clear();
    ShowNextQuestion();
    InvokeRepeating([this] { AnimateButtons(); }, 35.0, 35.0);
}

// A level in progress is shown as it was left: activation rebuilds nothing. A screen left in the
// frame between its start and its first layout lost the routine that lays it out (deactivation
// ends routines): it is laid out one frame after this activation instead.
void GamePlayHandler::OnActivate()
{
    SetActive(Sidebar, false);
    PlayState(BtnHint, "ButtonNormalState");
    PlayState(BtnSolve, "ButtonNormalState");
    if (HasStarted() && !isLaidOut) StartRoutine(InitNextFrame());
    if (isLaidOut && level && QuestionText)
        announce::Level(Globals::CurrentLevel(), QuestionText->Text, isHintTaken ? level->Hint : "");
}

// Leaving the screen ends the slots' flash routines; the flash is over, so no slot of a later
// answer is kept from flashing by a flag nobody will clear.
void GamePlayHandler::OnDeactivate()
{
    Globals::IsWrongAnswer = false;
}

// ===== level set-up ============================================================================

void GamePlayHandler::ShowNextQuestion()
{
    if (Globals::CurrentLevel() > Globals::NumTotalLevels) {
        SetActive(SceneGamePlay, false);
        SetActive(SceneAllLevelsCompleted, true);
        return;
    }
    CleanUpAndInit();
    level = &Levels::Instance->GetLevel(Globals::CurrentLevel());
    if (QuestionText) QuestionText->Text = Shuffle(level->Question);
    if (HintText) HintText->Text = level->Hint;
    isHintTaken = Globals::CurrentLevel() == Globals::HintTakenForLevel();
    if (HintText) HintText->Enabled = isHintTaken;
    RestoreRevealedPositions();
    if (revealCount >= Globals::NumRevealsAllowed) {
        if (BtnReveal)
            if (auto* dissolve = BtnReveal->Get<engine::Dissolve>()) dissolve->Play();
        SetActive(BtnRevealRedCircle, false);
    } else if (NumRevealsLeft) {
        NumRevealsLeft->Text = std::to_string(Globals::NumRevealsAllowed - revealCount);
    }
    CreateAnswerKeyArea();
    if (QuestionText) announce::Level(Globals::CurrentLevel(), QuestionText->Text, isHintTaken ? level->Hint : "");
    NotificationsHandler::SetNewLevelNotification(level->Question);
    if (const std::optional<LevelFinish::How> how = FinishedInAnEarlierRun()) {
        ShowFinishedAgain(*how);
    } else if (!listAnswerKeys.empty() && std::all_of(listAnswerKeys.begin(), listAnswerKeys.end(),
                                                      [](const velkaro::AnswerKey& key) { return key.IsRevealed; })) {
        // A stored "revealedPos" that reveals every letter shows the whole word: it is judged as
        // the answer it is, not left complete and unsolved.
        ValidateAnswer();
    }
}

// The level being laid out was answered or solved before the game last stopped, and has not been
// moved on from: how, or nullopt when it is being played.
std::optional<LevelFinish::How> GamePlayHandler::FinishedInAnEarlierRun() const
{
    const std::string stored = Globals::LevelFinished();
    if (stored.empty()) return std::nullopt;
    if (!LevelFinish::Parse(stored))
        engine::Log::Error("The stored " + std::string(PrefsName::LevelFinished) + " " + engine::Log::Quote(stored) +
                           " is not understood; the level is played");
    return LevelFinish::Of(stored, Globals::CurrentLevel());
}

// As it was left: the answer in the slots, and the next-level button, or the reward popup until
// it is collected. Nothing is paid, played or reported again; entry and the assists stay dead.
void GamePlayHandler::ShowFinishedAgain(LevelFinish::How how)
{
    isLevelFinished = true;
    SetEntryInteractable(false);
    if (how == LevelFinish::How::Solved) return ShowSolved();
    for (size_t pos = 0; pos < listAnswerKeys.size(); ++pos) {
        velkaro::AnswerKey& key = listAnswerKeys[pos];
        if (key.IsRevealed) continue;  // already shown in the revealed style
        key.EnteredLetter = key.CorrectLetter;
        SendText(static_cast<int>(pos), key.CorrectLetter);
    }
    if (how == LevelFinish::How::RewardWaiting)
        ShowRewardWaiting();
    else
        ShowAnswered();
}

// "revealedPos" comes from storage: a piece that is not a number is skipped, a position given
// twice counts once, and however many positions it holds, the reveal limit stays the limit.
void GamePlayHandler::RestoreRevealedPositions()
{
    const std::string stored = Globals::RevealedPositions();
    if (stored.empty()) return;
    size_t begin = 0;
    while (begin <= stored.size()) {
        size_t end = stored.find(' ', begin);
        if (end == std::string::npos) end = stored.size();
        int pos = 0;
        const char* first = stored.data() + begin;
        const char* last = stored.data() + end;
        auto [ptr, ec] = std::from_chars(first, last, pos);
        if (first != last && ec == std::errc() && ptr == last && *first != '-' && *first != '+' &&
            std::find(listRevealedPositions.begin(), listRevealedPositions.end(), pos) == listRevealedPositions.end()) {
            listRevealedPositions.push_back(pos);
            ++revealCount;
        }
        begin = end + 1;
    }
    if (revealCount > Globals::NumRevealsAllowed) revealCount = Globals::NumRevealsAllowed;
}

void GamePlayHandler::CleanUpAndInit()
{
    for (Node* slot : listObjectAnswerKeys) slot->Destroy();
    listObjectAnswerKeys.clear();
    listAnswerKeys.clear();
    listRevealedPositions.clear();
    SetActive(BtnNextQuestion, false);
    SetActive(RewardImage, false);
    SetActive(SelfAd, false);
    SetActive(PopupNextLevel, false);
    SetActive(PopupReward, false);
    ToggleKeyboardVisibility(true);
    SetActive(TopToast, false);
    if (BtnReveal)
        if (auto* dissolve = BtnReveal->Get<engine::Dissolve>()) dissolve->SetFactor(0.0f);
    SetActive(BtnRevealRedCircle, true);
    revealCount = 0;
    SetActive(ApproxAnswer, false);
    answerKeyOverallIndex = 0;
    wasSolveUsed = false;
    isLevelFinished = false;
    SetEntryInteractable(true);
    isRewardWaiting = false;
    showApproxToast = true;
    isHintTaken = false;
    stopwatch = engine::Stopwatch();
    stopwatch.Start();
}

// Fisher-Yates from the end, with a generator seeded from the millisecond tick, until the result
// differs from the answer. Each retry perturbs the seed: the tick may not move between attempts.
std::string GamePlayHandler::Shuffle(const std::string& str) const
{
    const std::string& answer = level ? level->Question : str;
    for (uint32_t attempt = 0;; ++attempt) {
        std::mt19937 generator(static_cast<uint32_t>(engine::TickMilliseconds()) + attempt * 0x9E3779B9u);
        std::string letters = str;
        for (int i = static_cast<int>(letters.size()) - 1; i >= 1; --i) {
            const int k = std::uniform_int_distribution<int>(0, i)(generator);
            std::swap(letters[k], letters[i]);
        }
        if (letters != answer) return letters;
    }
}

void GamePlayHandler::CreateAnswerKeyArea()
{
    const int n = static_cast<int>(level->Question.size());
    if (n == 9) {
        Globals::AnswerKeyWidth = 90;
        KeyWidth = 90;
    } else {
        Globals::AnswerKeyWidth = 0;
        KeyWidth = 100;
    }
    int x = GetInitialXCordinateForRow(n);
    for (int pos = 0; pos < n; ++pos) {
        CreateAnswerKey(level->Question[pos], pos, x, SlotRowY);
        x += KeyWidth + HorizontalSpacing;
    }
}

// Integer arithmetic, truncating: the middle slot (odd n) or the middle gap (even n) sits at W / 2.
int GamePlayHandler::GetInitialXCordinateForRow(int n) const
{
    const int w = AnswerKeyArea ? static_cast<int>(std::nearbyint(AnswerKeyArea->Rect.Width())) : 0;
    if (n % 2 == 1) return w / 2 - KeyWidth / 2 - (n / 2) * (HorizontalSpacing + KeyWidth);
    return w / 2 - HorizontalSpacing / 2 - (n / 2) * KeyWidth - HorizontalSpacing * (n / 2 - 1);
}

void GamePlayHandler::CreateAnswerKey(char c, int pos, int x, int y)
{
    velkaro::AnswerKey record(std::string(1, c), pos, "", false);
    Node& slot = engine::Instantiate(AnswerKey, *AnswerKeyArea);
    slot.Rect.Rotation = 0.0f;
    slot.Rect.Position = {static_cast<float>(x), static_cast<float>(y), 0.0f};
    for (int revealed : listRevealedPositions) {
        if (revealed != answerKeyOverallIndex) continue;
        record.EnteredLetter = record.CorrectLetter;
        record.IsRevealed = true;
        engine::SendMessage(slot, "MarkRevealed", record.CorrectLetter);
        break;
    }
    engine::SendMessage(slot, "SetIndex", answerKeyOverallIndex);
    listObjectAnswerKeys.push_back(&slot);
    listAnswerKeys.push_back(std::move(record));
    ++answerKeyOverallIndex;
}

void GamePlayHandler::ToggleKeyboardVisibility(bool show)
{
    if (!KeyboardArea) return;
    for (const auto& child : KeyboardArea->Children()) child->SetActive(show);
}

// The assists' buttons and the slots (the keys are hidden on a finished level, or under its reward
// popup). The slots of a new level are made interactable.
void GamePlayHandler::SetEntryInteractable(bool interactable)
{
    if (AssistBar)
        for (const auto& child : AssistBar->Children())
            if (auto* button = child->Get<engine::Button>()) button->Interactable = interactable;
    for (Node* slot : listObjectAnswerKeys)
        if (auto* button = slot->Get<engine::Button>()) button->Interactable = interactable;
}

void GamePlayHandler::AnimateButtons()
{
    PlayState(isHintTaken ? BtnSolve : BtnHint, "ButtonScaleInOut");
}

// ===== answer entry ============================================================================

void GamePlayHandler::SendText(int pos, const std::string& text)
{
    engine::SendMessage(*listObjectAnswerKeys[pos], "SetText", text);
}

void GamePlayHandler::KeyPressed(const std::string& text)
{
    if (isLevelFinished) return;
    SoundManager::PlayClickSound();
    for (size_t pos = 0; pos < listAnswerKeys.size(); ++pos) {
        if (!listAnswerKeys[pos].EnteredLetter.empty()) continue;
        listAnswerKeys[pos].EnteredLetter = text;
        SendText(static_cast<int>(pos), text);
        ValidateAnswer();
        return;
    }
}

void GamePlayHandler::BackspacePressed()
{
    if (isLevelFinished) return;
    for (int pos = static_cast<int>(listAnswerKeys.size()) - 1; pos >= 0; --pos) {
        velkaro::AnswerKey& key = listAnswerKeys[pos];
        if (key.IsRevealed || key.EnteredLetter.empty()) continue;
        key.EnteredLetter.clear();
        SendText(pos, "");
        break;
    }
    SetActive(ApproxAnswer, false);
}

void GamePlayHandler::RemoveEnteredLetterAtPos(int pos)
{
    if (isLevelFinished) return;
    if (pos < 0 || pos >= static_cast<int>(listAnswerKeys.size())) return;
    velkaro::AnswerKey& key = listAnswerKeys[pos];
    if (key.IsRevealed) return;
    key.EnteredLetter.clear();
    SendText(pos, "");
}

void GamePlayHandler::ResetAnswer()
{
    if (isLevelFinished) return;
    SoundManager::PlayClickSound();
    for (size_t pos = 0; pos < listAnswerKeys.size(); ++pos) {
        velkaro::AnswerKey& key = listAnswerKeys[pos];
        if (key.IsRevealed) continue;
        key.EnteredLetter.clear();
        SendText(static_cast<int>(pos), "");
    }
}

// ===== verdict =================================================================================

// Right when every slot holds its letter, or when the slots spell the word's other spelling
// and that uses exactly the letters shown (CENTRE for CENTER; never COLOURS for COLORS).
bool GamePlayHandler::IsAnsweredRight(int correct) const
{
    if (correct == static_cast<int>(listAnswerKeys.size())) return true;
    if (!level) return false;
    const std::string other = Levels::OtherSpelling(level->Question);
    if (other.size() != listAnswerKeys.size() ||
        !std::is_permutation(other.begin(), other.end(), level->Question.begin()))
        return false;
    for (size_t pos = 0; pos < listAnswerKeys.size(); ++pos)
        if (listAnswerKeys[pos].EnteredLetter != std::string(1, other[pos])) return false;
    return true;
}

// The first right answer finishes the level: nothing after it is judged, so the bonus, the
// milestone and the sound come once. A newer verdict takes the "Almost there..." toast away.
void GamePlayHandler::ValidateAnswer()
{
    if (isLevelFinished) return;
    const int size = static_cast<int>(listAnswerKeys.size());
    int filled = 0, correct = 0;
    for (const velkaro::AnswerKey& key : listAnswerKeys) {
        if (!key.EnteredLetter.empty()) ++filled;
        if (key.EnteredLetter == key.CorrectLetter) ++correct;
    }
    const int current = Globals::CurrentLevel();
    if (IsAnsweredRight(correct)) {
        isLevelFinished = true;
        SetEntryInteractable(false);
        SetActive(TopToast, false);
        // Wider than int: a stored bonus level near INT_MAX must not wrap round.
        const bool milestone = current >= int64_t{Globals::BonusGivenOnLevel()} + MilestonePeriod ||
                               current == Globals::MilestoneRewardLevel;
        {
            Globals::SaveTogether save;  // finished, with what it pays: a kill keeps both or neither
            if (milestone)
                Globals::SetBonusGivenOnLevel(current - current % MilestonePeriod);
            else if (current % BonusPeriod == 0)
                Globals::SetTotalCoins(engine::SaturatingAdd(Globals::TotalCoins(), Globals::CoinsBonusFolSolving));
            const auto how = milestone ? LevelFinish::How::RewardWaiting : LevelFinish::How::Answered;
            Globals::SetLevelFinished(LevelFinish{current, how}.Format());
        }
        if (milestone) {
            if (!Globals::HasRated()) SetActive(PopupRateUs, true);
            ShowRewardWaiting();
        } else {
            ShowAnswered();
        }
        announce::Correct();
        SoundManager::PlaySfx(SndLevelCompleted);
    } else if (size - correct <= 3 && filled == size) {
        announce::NearlyRight();
        SoundManager::PlaySfx(SndApproxAnswer);
        SetActive(ApproxAnswer, true);
        if (showApproxToast) {
            showApproxToast = false;
            Globals::ToastMessage = "Almost there...";
            SetActive(TopToast, true);
        }
    } else {
        SetActive(ApproxAnswer, false);
        if (filled == size) {
            SetActive(TopToast, false);
            Globals::IsWrongAnswer = true;
            announce::Wrong();
            SoundManager::PlaySfx(SndWrongAnswer);
        }
    }
    if (!isLevelFinished && filled == size && level) TellItIsAnotherWord(listAnswerKeys, *level, TopToast);
}

// The answered level on the ordinary path: the keyboard makes way for the next-level button, with
// the cross-promotion banner, or on every fifth level the bonus's picture.
void GamePlayHandler::ShowAnswered()
{
    if (listAnswerKeys.size() <= 8 && !listObjectAnswerKeys.empty())
        engine::SendMessage(*listObjectAnswerKeys[0], "SetImageIndicator", std::string("correct"));
    ToggleKeyboardVisibility(false);
    SetActive(BtnNextQuestion, true);
    const bool bonusLevel = Globals::CurrentLevel() % BonusPeriod == 0;
    SetActive(bonusLevel ? RewardImage : SelfAd, true);
}

// Answered at a milestone: the reward popup pays, once, and moves on; the keyboard stays.
void GamePlayHandler::ShowRewardWaiting()
{
    isRewardWaiting = true;
    SetActive(PopupReward, true);
}

// ===== hooks: the level label and hardware keys ================================================

void GamePlayHandler::OnFrame()
{
    if (LevelText) LevelText->Text = "Level " + std::to_string(Globals::CurrentLevel());
    const engine::InputState& input = engine::Input();
    if (input.GetKeyDown(engine::Key::Backspace) || input.GetKeyUp(engine::Key::Delete))
        BackspacePressed();
    else if (input.GetKey(engine::Key::Escape))
        SetActive(Sidebar, true);
}

// Letters act on release, whatever the shift state; the key's name is its upper-case letter. A
// letter typed with Ctrl, Alt or Super is a shortcut (Ctrl+D), not part of the answer.
void GamePlayHandler::OnGuiEvent(const engine::GuiEvent& event)
{
    if (event.Type != engine::GuiEvent::Kind::KeyUp || event.Shortcut) return;
    if (!engine::Key::IsLetter(event.KeyCode)) return;
    KeyPressed(event.KeyName);
}

// ===== moving on ===============================================================================

// The finished level's report: its number, time, clue and reveals. A failing analytics service
// is logged and never stops the game from moving on.
void GamePlayHandler::SendLevelCompleteEvent(bool isAutoSolve, bool isSkipped)
{
    try {
        stopwatch.Stop();
        const int timeTaken = static_cast<int>(std::nearbyint(stopwatch.ElapsedSeconds()));  // halves to even
        Analytics::LevelComplete(Globals::CurrentLevel(), timeTaken, isHintTaken ? 1 : 0, revealCount, isAutoSolve,
                                 isSkipped);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Error in sending event: ") + e.what());
    }
}

// The next level and the end of this one's scratch are saved as one: a kill never leaves the next
// level with this one's revealed letters, or marked finished.
void GamePlayHandler::HandleNextButtonClick()
{
    if (!wasSolveUsed) SendLevelCompleteEvent(false, false);
    {
        Globals::SaveTogether save;
        Globals::SetRevealedPositions("");
        Globals::SetCurrentLevel(Globals::CurrentLevel() + 1);
        Globals::SetLevelFinished("");
    }
    ShowNextQuestion();
}

// Only for a level answered at a milestone, and once: the popup's control pays for that answer.
void GamePlayHandler::GiveRewardAndShowNextLevel()
{
    if (!isRewardWaiting) return;
    isRewardWaiting = false;
    SendLevelCompleteEvent(false, false);
    {
        Globals::SaveTogether save;  // the reward is never paid without moving on, nor the other way
        Globals::SetCurrentLevel(Globals::CurrentLevel() + 1);
        Globals::SetTotalCoins(engine::SaturatingAdd(Globals::TotalCoins(), Globals::CoinsReward));
        Globals::SetRevealedPositions("");
        Globals::SetLevelFinished("");
    }
    ShowNextQuestion();
}

// ===== assists =================================================================================
// Each assist changes the stored state at once, its price and what it bought in one save. Short of coins, nothing is
// charged or changed and the confirmation popup says so (its yes leads to the shop). On a finished level every assist,
// and what a popup or a video's close would call, does nothing and charges nothing.

void GamePlayHandler::ShowPopup(const std::string& type)
{
    Globals::PopupType = type;
    SetActive(Popup, true);
}

void GamePlayHandler::UpdateContinueForVideoCount(bool isVideo)
{
    Globals::ContinueForVideoCount += isVideo ? 1 : -1;
    if (Globals::ContinueForVideoCount < 0) Globals::ContinueForVideoCount = 0;
}

// ---- the clue ---------------------------------------------------------------------------------

void GamePlayHandler::AskToShowHint()
{
    if (isLevelFinished) return;
    SoundManager::PlayClickSound();
    if (isHintTaken) {
        if (HintText) PlayState(&HintText->GetNode(), "HintText");  // already bought: only a reminder
        return;
    }
    SetActive(PopupHint, true);
}

// Takes `price` coins; with fewer, opens the not-enough-coins popup, charges nothing and says no.
// Every assist paid with coins pays here: short of `price`, nothing is charged and the
// not-enough-coins popup opens.
bool GamePlayHandler::PayForAssist(int price)
{
    if (Globals::TotalCoins() < price) {
        ShowPopup(std::string(PopupTypes::NotEnoughCoins));
        return false;
    }
    Globals::SetTotalCoins(Globals::TotalCoins() - price);
    return true;
}

// The clue and the skip paid with coins also let one more video be offered.
bool GamePlayHandler::PayForVideoAssistWithCoins(int price)
{
    if (!PayForAssist(price)) return false;
    UpdateContinueForVideoCount(false);
    return true;
}

// Nothing is granted here: the video's close grants the assist once the reward was earned.
void GamePlayHandler::ShowVideoFor(int purpose)
{
    Globals::RewardAdType = purpose;
    UpdateContinueForVideoCount(true);
    if (AdsManager::Instance)
        AdsManager::Instance->ShowRewardedAds();
    else
        engine::Log::Error("A video was asked for before the ads manager exists");
}

void GamePlayHandler::ShowHintForCoins()
{
    if (isLevelFinished) return;
    Globals::SaveTogether save;
    if (PayForVideoAssistWithCoins(Globals::CoinsForHint)) ShowHint();
}

void GamePlayHandler::ShowHintForVideo()
{
    if (isLevelFinished) return;
    ShowVideoFor(Globals::REWARD_AD_HINT);
}

// A video that earned its reward has closed: the assist it was watched for.
void GamePlayHandler::GrantRewardedVideo(int purpose)
{
    if (purpose == Globals::REWARD_AD_HINT)
        ShowHint();
    else if (purpose == Globals::REWARD_AD_SKIP)
        SkipLevel();
}

// The level number is stored, so the clue stays shown for this level after a restart.
void GamePlayHandler::ShowHint()
{
    if (!level || isLevelFinished) return;
    Globals::SetHintTakenForLevel(Globals::CurrentLevel());
    if (HintText) {
        HintText->Text = level->Hint;
        HintText->Enabled = true;
    }
    isHintTaken = true;
    announce::Clue(level->Hint);
}

// ---- skipping -----------------------------------------------------------------------------------

void GamePlayHandler::AskToSkip()
{
    if (isLevelFinished) return;
    SoundManager::PlayClickSound();
    SetActive(PopupSkip, true);
}

void GamePlayHandler::SkipLevelForCoins()
{
    if (isLevelFinished) return;
    Globals::SaveTogether save;
    if (PayForVideoAssistWithCoins(Globals::CoinsForSkip)) SkipLevel();
}

void GamePlayHandler::SkipLevelForVideo()
{
    if (isLevelFinished) return;
    ShowVideoFor(Globals::REWARD_AD_SKIP);
}

// Reported before the level number moves, so the report carries the skipped level. A skip earns
// nothing; past the last level the next set-up shows the ending.
void GamePlayHandler::SkipLevel()
{
    if (isLevelFinished) return;
    SendLevelCompleteEvent(false, true);
    {
        Globals::SaveTogether save;
        Globals::SetCurrentLevel(Globals::CurrentLevel() + 1);
        Globals::SetRevealedPositions("");
        Globals::SetLevelFinished("");
    }
    ShowNextQuestion();
}

// ---- solving ------------------------------------------------------------------------------------

// The price is taken by the confirmation popup's yes, just before it calls Solve.
void GamePlayHandler::AskToSolve()
{
    if (isLevelFinished) return;
    SoundManager::PlayClickSound();
    const bool affordable = Globals::TotalCoins() >= Globals::CoinsForSolve;
    ShowPopup(std::string(affordable ? PopupTypes::Solve : PopupTypes::NotEnoughCoins));
}

// Only the shown letters change; the slot records stay as typed. The level moves on with the
// next-level button, which sends no second report after a solve. No coins, no completion sound.
// The confirmation popup's yes charges the price in the same save that stores the level solved.
void GamePlayHandler::Solve()
{
    if (isLevelFinished) return;
    isLevelFinished = true;
    SetEntryInteractable(false);
    SetActive(TopToast, false);
    SendLevelCompleteEvent(true, false);
    Globals::SetLevelFinished(LevelFinish{Globals::CurrentLevel(), LevelFinish::How::Solved}.Format());
    if (level) announce::Solved(level->Question);
    ShowSolved();
}

void GamePlayHandler::ShowSolved()
{
    for (size_t pos = 0; pos < listObjectAnswerKeys.size() && pos < listAnswerKeys.size(); ++pos)
        SendText(static_cast<int>(pos), listAnswerKeys[pos].CorrectLetter);
    wasSolveUsed = true;
    ToggleKeyboardVisibility(false);
    SetActive(BtnNextQuestion, true);
}

// ---- revealing a letter -------------------------------------------------------------------------

// With no slot left to reveal (every one revealed or already right, as in a finished answer),
// a reveal does nothing and costs nothing: there is no letter to give for the coins.
void GamePlayHandler::Reveal()
{
    if (isLevelFinished) return;
    if (revealCount >= Globals::NumRevealsAllowed) return;
    const int n = static_cast<int>(listAnswerKeys.size());
    if (std::none_of(listAnswerKeys.begin(), listAnswerKeys.end(), IsRevealable)) return;
    Globals::SaveTogether save;  // the price, the letter's position, and the level if it completes it
    if (!PayForAssist(Globals::CoinsForReveal)) return;

    int i = engine::RandomRange(0, n);  // uniform over the eligible slots: draw until one comes up
    while (!IsRevealable(listAnswerKeys[i])) i = engine::RandomRange(0, n);
    velkaro::AnswerKey& key = listAnswerKeys[i];
    key.IsRevealed = true;
    key.EnteredLetter = key.CorrectLetter;  // a wrong letter typed there is overwritten
    engine::SendMessage(*listObjectAnswerKeys[i], "MarkRevealed", key.CorrectLetter);
    announce::Revealed(i, key.CorrectLetter);

    const std::string stored = Globals::RevealedPositions();
    Globals::SetRevealedPositions(stored.empty() ? std::to_string(i) : stored + " " + std::to_string(i));

    ++revealCount;
    if (revealCount == Globals::NumRevealsAllowed) {
        if (BtnReveal)
            if (auto* dissolve = BtnReveal->Get<engine::Dissolve>()) dissolve->Play();
        SetActive(BtnRevealRedCircle, false);
    } else if (NumRevealsLeft) {
        NumRevealsLeft->Text = std::to_string(Globals::NumRevealsAllowed - revealCount);
    }
    ValidateAnswer();  // the last missing letter completes the level as typing it would
}

// ---- shuffling ----------------------------------------------------------------------------------

// The new order differs from the answer, though it may repeat the order shown before.
void GamePlayHandler::ShuffleButton()
{
    if (isLevelFinished || !level) return;
    if (!PayForAssist(CoinsForShuffle)) return;
    if (QuestionText) QuestionText->Text = Shuffle(level->Question);
    if (QuestionText) announce::Letters(QuestionText->Text);
}

}  // namespace velkaro
