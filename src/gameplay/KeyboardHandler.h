// KeyboardHandler: the behaviour of one on-screen key. The keyboard builder sends it "SetText"
// with its character right after copying the key; "@" makes it the reset key and "#" the
// delete key, which show their pictures instead of a letter. It sizes itself from the shared
// key width before its first frame and forwards presses to the gameplay controller.
#pragma once

#include <string>

#include "gameplay/KeyType.h"
#include "platform/Behaviour.h"

namespace velkaro {

class KeyboardHandler : public engine::Behaviour {
public:
    KeyboardHandler();

    // ---- scene-wired ---------------------------------------------------------------------
    engine::Node* TextContainer = nullptr;         // holds the letter label
    engine::Node* DeleteImageContainer = nullptr;  // holds the delete picture
    engine::Node* ResetImageContainer = nullptr;
    // What a screen reader calls the two picture keys (scene content); a letter key is named by
    // its letter and the prefix of the key's Accessible ("Letter Q").
    std::string DeleteName = "Delete";
    std::string ResetName = "Clear";  // holds the reset picture

    void KeyPressed();  // bound to the key's press in the template

    const std::string& Letter() const { return letter; }
    KeyType Type() const { return keyType; }

protected:
    void OnStart() override;

private:
    void SetText(const std::string& newText);
    void Name(const std::string& name);  // the key's accessible name, for a picture key

    std::string letter;
    KeyType keyType = KeyType::Text;
};

}  // namespace velkaro
