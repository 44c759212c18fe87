/*
 * Walks a node tree depth first and gives picture-only buttons a spoken name looked up by node
 * name. The table is built once, on first use, and a match is written into the button's
 * Accessible. Labels and node names must be in place before the walk, since both decide its
 * outcome.
 */
#include "scene/AccessibleNames.h"

#include <string>
#include <utility>
#include <vector>

#include "gameplay/GamePlayHandler.h"
#include "platform/Accessibility.h"
#include "platform/Text.h"
#include "platform/Widgets.h"
#include "state/Globals.h"

namespace velkaro::scene {

namespace {

std::string Priced(const char* what, int coins)
{
    // A single coin takes the singular: "Clue" with 1 gives "Clue, 1 coin", with 5 "Clue, 5
    // coins".
    return engine::Concat(what, ", ", coins, coins == 1 ? " coin" : " coins");
}

const std::vector<std::pair<std::string, std::string>>& Table()
{
    static const std::vector<std::pair<std::string, std::string>> names = {
        {"BtnMenu", "Menu"},
        {"BtnBack", "Back"},
        {"BtnClose", "Close"},
        {"BtnSound", "Sound"},
        {"BtnDarkTheme", "Dark theme"},
        {"BtnLightTheme", "Light theme"},
        {"BtnRate", "Rate the game"},
        {"BtnShare", "Share the game"},
        {"BtnDeveloper", "More games"},
        {"BtnFacebook", "Community"},
        {"BtnHint", Priced("Clue", Globals::CoinsForHint)},
        {"BtnReveal", Priced("Reveal a letter", Globals::CoinsForReveal)},
        {"BtnShuffle", Priced("Shuffle", GamePlayHandler::CoinsForShuffle)},
        {"BtnSkip", Priced("Skip the level", Globals::CoinsForSkip)},
        {"BtnSolve", Priced("Solve the word", Globals::CoinsForSolve)},
        {"GiftBox", "Open the gift"},
    };
    return names;
}

bool HasLabel(const engine::Node& node)
{
    return node.GetInChildren<engine::TextLabel>() != nullptr;
}

void Walk(engine::Node& node)
{
    if (node.Get<engine::Button>() && !HasLabel(node))
        for (const auto& [name, spoken] : Table())
            if (node.Name == name) {
                engine::Accessible* accessible = node.Get<engine::Accessible>();
                // Added only when missing; an Accessible already there keeps its other settings
                // and has just its Name replaced.
                if (!accessible) accessible = &node.Add<engine::Accessible>();
                accessible->Name = spoken;
                break;
            }
    // Children are visited even when this node was named, so nested buttons are reached too.
    for (const auto& child : node.Children()) Walk(*child);
}

}  // namespace

void NameIconButtons(engine::Node& root)
{
    Walk(root);
}

}  // namespace velkaro::scene
