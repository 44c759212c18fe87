/*
 * Gives a key its role once, by message, and acts on that role at each press. SetText stores the
 * character and, for the two marker characters, switches keyType and the visible container;
 * KeyPressed later picks the controller call from keyType alone.
 */
#include "gameplay/KeyboardHandler.h"

#include "gameplay/GamePlayHandler.h"
#include "platform/Engine.h"
#include "state/Globals.h"

namespace velkaro {

KeyboardHandler::KeyboardHandler()
{
    HandleMessage("SetText", &KeyboardHandler::SetText);
}

void KeyboardHandler::SetText(const std::string& newText)
{
    letter = newText;
    // The label takes the marker too; hiding TextContainer below keeps "@" or "#" off the screen.
    if (auto* label = GetNode().GetInChildren<engine::TextLabel>()) label->Text = newText;
    if (newText == "@") {
        keyType = KeyType::Reset;
        if (TextContainer) TextContainer->SetActive(false);
        if (DeleteImageContainer) DeleteImageContainer->SetActive(false);
        if (ResetImageContainer) ResetImageContainer->SetActive(true);
        Name(ResetName);
    } else if (newText == "#") {
        keyType = KeyType::Delete;
        if (TextContainer) TextContainer->SetActive(false);
        if (ResetImageContainer) ResetImageContainer->SetActive(false);
        if (DeleteImageContainer) DeleteImageContainer->SetActive(true);
        Name(DeleteName);
    }
}

void KeyboardHandler::Name(const std::string& name)
{
    if (auto* accessible = GetNode().Get<engine::Accessible>()) {
        // Without this a picture key would be read with the letter keys' prefix, as "Letter
        // Delete".
        accessible->Prefix.clear();
        accessible->Name = name;
    }
}

void KeyboardHandler::OnStart()
{
    // The shared width must be published before this runs; a width of 90 gives a key of 90 by 100.
    const float width = static_cast<float>(Globals::KeyboardKeyWidth);
    GetNode().Rect.Size = {width, width + 10.0f};
}

void KeyboardHandler::KeyPressed()
{
    engine::Node* controller = engine::FindWithTag(GamePlayHandler::ControllerTag);
    GamePlayHandler* gameplay = controller ? controller->Get<GamePlayHandler>() : nullptr;
    // With no tagged controller found, the press does nothing.
    if (!gameplay) return;
    switch (keyType) {
        case KeyType::Text:
            gameplay->KeyPressed(letter);
            break;
        case KeyType::Delete:
            gameplay->BackspacePressed();
            break;
        case KeyType::Reset:
            gameplay->ResetAnswer();
            break;
    }
}

}  // namespace velkaro
