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
    TextComponent = GetNode().GetInChildren<TextLabel>();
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
    isAnimating = false;
    if (TextComponent) {
        TextComponent->TextColor = origColor;
        TextComponent->OutlineWidth = origLetterOutlineWidth;
        TextComponent->OutlineColor = origLetterOutline;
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
    if (isAnimating || !Globals::IsWrongAnswer || !TextComponent) return;
    isAnimating = true;
    origColor = TextComponent->TextColor;
    TextComponent->TextColor = FlashColor;
    origLetterOutlineWidth = TextComponent->OutlineWidth;
    origLetterOutline = TextComponent->OutlineColor;
    TextComponent->OutlineWidth = FlashLetterOutlineWidth;
    TextComponent->OutlineColor = FlashLetterOutline;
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
    EndFlash();
    Globals::IsWrongAnswer = false;
}

void AnswerKeyHandler::SetText(const std::string& newText)
{
    if (TextComponent) TextComponent->Text = newText;
    UpdateFace();
}

void AnswerKeyHandler::MarkRevealed(const std::string& newText)
{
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
    if (type == "none")
        ImageIndicator->SetActive(false);
    else if (type == "correct")
        ImageIndicator->SetActive(true);
}

void AnswerKeyHandler::UpdateFace()
{
    Image* face = GetNode().Get<Image>();
    if (!face || isRevealedLook) return;
    const bool empty = !TextComponent || TextComponent->Text.empty();
    face->Tint = empty ? EmptyTint : FilledTint;
    float& outline = isAnimating ? origOutlineWidth : face->OutlineWidth;  // the flash's stays on top
    outline = empty ? EmptyOutlineWidth : 0.0f;
}

void AnswerKeyHandler::HandleClick()
{
    engine::Node* controller = engine::FindWithTag(GamePlayHandler::ControllerTag);
    GamePlayHandler* gameplay = controller ? controller->Get<GamePlayHandler>() : nullptr;
    if (gameplay) gameplay->RemoveEnteredLetterAtPos(globalIndex);
}

}  // namespace velkaro
