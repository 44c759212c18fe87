// The real scene at the gameplay screen, with a spelling chosen, and small verbs for playing it.
#pragma once

#include <gmock/gmock.h>

#include "gameplay/AnswerKeyHandler.h"
#include "gameplay/GamePlayHandler.h"
#include "gameplay/KeyboardHandler.h"
#include "levels/Levels.h"
#include "platform/Engine.h"
#include "state/Globals.h"
#include "support/GameHarness.h"

namespace velkaro::testing {

class GameplayTest : public ::testing::Test {
protected:
    // Arranges the stored state, launches, presses Play on the menu, and runs the frames the
    // gameplay screen needs to lay out the level and build the keyboard (start, then one frame
    // later, then the slots' own start).
    void LaunchAt(int level, int language = Globals::LangAmerican)
    {
        game.Settings().SetInt("currentLevel", level);
        game.Settings().SetInt("selectedLanguage", language);
        game.Settings().Save();
        game.Launch();
        game.Step();
        game.Tap("SceneMenu/BtnPlay");
        game.StepFrames(3);
    }
    GamePlayHandler& Controller() { return *GamePlayHandler::Instance; }
    std::string Answer() { return Controller().CurrentLevelRecord()->Question; }

    // Types on the hardware keyboard: each letter goes down and up within one frame.
    void Type(const std::string& letters)
    {
        for (char c : letters) {
            game.TypeKey(engine::Key::Letter(c));
            game.Step();
        }
    }
    // The answer with `wrong` letters changed (each to a letter that differs), for verdict tests.
    std::string WithWrongLetters(int wrong)
    {
        std::string s = Answer();
        for (int i = 0; i < wrong; ++i) s[i] = s[i] == 'Z' ? 'Y' : 'Z';
        return s;
    }
    std::vector<std::string> SlotTexts()
    {
        std::vector<std::string> out;
        for (engine::Node* slot : Controller().AnswerKeyNodes())
            out.push_back(slot->GetInChildren<engine::TextLabel>()->Text);
        return out;
    }
    engine::Node& Slot(int pos) { return *Controller().AnswerKeyNodes().at(pos); }
    engine::TextLabel& SlotLabel(int pos) { return *Slot(pos).GetInChildren<engine::TextLabel>(); }
    std::string Shown() { return game.Text("SceneGamePlay/WordCard/QuestionText"); }
    int ClipPlays(const engine::SoundClip& clip)
    {
        return static_cast<int>(game.Platform().RecordedAudio().PlaysOf(clip->Name).size());
    }

    GameHarness game;
};

}  // namespace velkaro::testing
