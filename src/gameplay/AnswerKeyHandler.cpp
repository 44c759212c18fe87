/*
 * Shows one answer slot and flashes it after a wrong answer. The controller's data arrives through
 * named messages, and a click goes back to the controller with the slot's index. OnFrame starts
 * the flash when Globals::IsWrongAnswer is set, saving the normal look first; EndFlash restores
 * it, either after one second or on deactivation.
 */
#include "gameplay/AnswerKeyHandler.h"

#include "gameplay/GamePlayHandler.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "state/Globals.h"

namespace velkaro {

using engine::Image;
using engine::TextLabel;

AnswerKeyHandler::AnswerKeyHandler()
{
    HandleMessage("SetText", &AnswerKeyHandler::SetText);
    HandleMessage("MarkRevealed", &AnswerKeyHandler::MarkRevealed);
    HandleMessage("SetIndex", &AnswerKeyHandler::SetIndex);
    HandleMessage("SetImageIndicator", &AnswerKeyHandler::SetImageIndicator);
}

void AnswerKeyHandler::OnActivate()
{
    // SetText writes through this cached label, so text sent before the first activation would not
    // be shown.
    textComponent = GetNode().GetInChildren<TextLabel>();
    UpdateFace();
}

// Deactivation ends RevertToNormal for good: end the flash here so the letter is not left red
// and the next wrong answer flashes again.
void AnswerKeyHandler::OnDeactivate()
{
    if (isAnimating) EndFlash();
}

void AnswerKeyHandler::EndFlash()
{
    // Cleared before UpdateFace runs, so that the outline width chosen there lands on the face and
    // not in the saved copy.
    isAnimating = false;
    if (textComponent) {
        textComponent->TextColor = origColor;
        textComponent->OutlineWidth = origLetterOutlineWidth;
        textComponent->OutlineColor = origLetterOutline;
    }
    if (Image* face = GetNode().Get<Image>()) {
        face->OutlineWidth = origOutlineWidth;
        face->OutlineColor = origOutlineColor;
    }
    UpdateFace();
}

void AnswerKeyHandler::OnStart()
{
    // Nine-letter words need smaller slots; the others keep the template's size.
    if (Globals::AnswerKeyWidth != 0) {
        const float side = static_cast<float>(Globals::AnswerKeyWidth);
        GetNode().Rect.Size = {side, side};
    }
}

void AnswerKeyHandler::OnFrame()
{
    // The shared flag stays set for many frames. Without the isAnimating test the second frame
    // would save FlashColor as origColor, and the letter would stay in the flash colour.
    if (isAnimating || !Globals::IsWrongAnswer || !textComponent) return;
    isAnimating = true;
    origColor = textComponent->TextColor;
    textComponent->TextColor = FlashColor;
    origLetterOutlineWidth = textComponent->OutlineWidth;
    origLetterOutline = textComponent->OutlineColor;
    textComponent->OutlineWidth = FlashLetterOutlineWidth;
    textComponent->OutlineColor = FlashLetterOutline;
    if (Image* face = GetNode().Get<Image>()) {
        origOutlineWidth = face->OutlineWidth;
        origOutlineColor = face->OutlineColor;
        face->OutlineWidth = FlashOutlineWidth;
        face->OutlineColor = FlashColor;
    }
    if (engine::Animator* animator = GetNode().GetAnimator()) animator->Play("Shake");
    StartRoutine(RevertToNormal());
}

engine::Routine AnswerKeyHandler::RevertToNormal()
{
    co_await engine::WaitSeconds(1.0);
    // The flag is cleared in the same resumption that ends the flash; left set, it would let the
    // next OnFrame start another one.
    EndFlash();
    Globals::IsWrongAnswer = false;
}

void AnswerKeyHandler::SetText(const std::string& newText)
{
    if (textComponent) textComponent->Text = newText;
    UpdateFace();
}

void AnswerKeyHandler::MarkRevealed(const std::string& newText)
{
    // Must be set before SetText, whose UpdateFace call would otherwise replace RevealedTint with
    // FilledTint. Nothing in this class resets it, so the revealed look is permanent for the slot.
    isRevealedLook = true;
    if (Image* face = GetNode().Get<Image>()) face->Tint = RevealedTint;
    if (RevealedMark) RevealedMark->SetActive(true);
    if (auto* accessible = GetNode().Get<engine::Accessible>()) accessible->Suffix = RevealedSuffix;
    SetText(newText);
}

void AnswerKeyHandler::SetIndex(int index)
{
    globalIndex = index;
}

void AnswerKeyHandler::SetImageIndicator(const std::string& type)
{
    if (!ImageIndicator) return;
    // Any type other than "none" or "correct" leaves the indicator as it was.
    if (type == "none")
        ImageIndicator->SetActive(false);
    else if (type == "correct")
        ImageIndicator->SetActive(true);
}

void AnswerKeyHandler::UpdateFace()
{
    Image* face = GetNode().Get<Image>();
    if (!face || isRevealedLook) return;
    const bool empty = !textComponent || textComponent->Text.empty();
    face->Tint = empty ? EmptyTint : FilledTint;
    // During a flash the new width goes to the saved value. If a letter is removed halfway
    // through, origOutlineWidth becomes EmptyOutlineWidth, the face keeps FlashOutlineWidth, and
    // EndFlash then applies the saved width.
    float& outline = isAnimating ? origOutlineWidth : face->OutlineWidth;  // the flash's stays on top
    outline = empty ? EmptyOutlineWidth : 0.0f;
}

void AnswerKeyHandler::HandleClick()
{
    // The slot does not clear its own text; it only passes its index on. With no tagged node, or
    // no GamePlayHandler on it, the click does nothing.
    engine::Node* controller = engine::FindWithTag(GamePlayHandler::ControllerTag);
    GamePlayHandler* gameplay = controller ? controller->Get<GamePlayHandler>() : nullptr;
    if (gameplay) gameplay->RemoveEnteredLetterAtPos(globalIndex);
}

}  // namespace velkaro
