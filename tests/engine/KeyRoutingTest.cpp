// Keys follow the same rule as taps: the topmost tap blocker (an overlay) owns the keyboard, a
// key belongs to the overlay it went down under, Enter and Escape press the overlay's main and
// way-back buttons, and letters typed with Ctrl, Alt or Super are marked as shortcuts.
#include "engine/EngineFixture.h"

namespace enginetest {
namespace {

// Writes what its hooks see of the keyboard: "id:down Q" (per-frame GetKeyDown), "id:held Q",
// "id:up Q" and "id:gui up Q" (a GUI event), for the letter Q and Escape.
class KeyWatcher : public Behaviour {
public:
    KeyWatcher(Journal& journal, std::string id) : theJournal(journal), theId(std::move(id)) {}

protected:
    void OnFrame() override
    {
        const InputState& in = engine::Input();
        for (int code : {Key::Letter('Q'), Key::Escape}) {
            const std::string name = Key::NameOf(code);
            if (in.GetKeyDown(code)) Note("down " + name);
            if (in.GetKey(code)) Note("held " + name);
            if (in.GetKeyUp(code)) Note("up " + name);
        }
    }
    void OnGuiEvent(const GuiEvent& e) override
    {
        Note(std::string(e.Type == GuiEvent::Kind::KeyDown ? "gui down " : "gui up ") + e.KeyName);
    }

private:
    void Note(const std::string& what) { theJournal.push_back(theId + ":" + what); }
    Journal& theJournal;
    std::string theId;
};

// A screen with a watcher, a button that Enter presses and one that Escape presses; a popup over
// it (a tap blocker) with its own watcher and buttons, and a badge drawn after the popup.
class KeyRoutingTest : public EngineTest {
protected:
    KeyRoutingTest()
    {
        auto screen = std::make_unique<Node>("Screen");
        screen->Add<KeyWatcher>(journal, "screen");
        AddButton(*screen, "ScreenMain", true, false);
        AddButton(*screen, "ScreenBack", false, true);
        Node& popup = screen->AddChild(std::make_unique<Node>("Popup"));
        popup.Rect.Size = {1080, 1920};
        popup.Add<Image>().BlocksTaps = true;
        popup.Add<KeyWatcher>(journal, "popup");
        AddButton(popup, "PopupMain", true, false);
        AddButton(popup, "PopupClose", false, true);
        popup.SetActive(false);
        Node& badge = screen->AddChild(std::make_unique<Node>("Badge"));
        badge.Add<KeyWatcher>(journal, "badge");
        theScreen = &engine.LoadScene(std::move(screen));
        run.Step();  // the watchers start
    }
    void AddButton(Node& parent, const char* name, bool isDefault, bool isCancel)
    {
        Node& n = parent.AddChild(std::make_unique<Node>(name));
        n.Rect.Size = {100, 100};
        Button& b = n.Add<Button>([this, name] { pressed.push_back(name); });
        b.IsDefault = isDefault;
        b.IsCancel = isCancel;
    }
    Node& Popup() { return *theScreen->FindChild("Popup"); }
    Journal Frame()  // runs one frame and returns what the watchers saw in it
    {
        journal.clear();
        run.Step();
        return Take();
    }

    std::vector<std::string> pressed;
    Node* theScreen = nullptr;
};

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(KeyRoutingTest, WithoutAnOverlayEveryBehaviourSeesTheKeys)
{
    run.TypeKey(Key::Letter('Q'));
    EXPECT_THAT(Frame(), ElementsAre("screen:down Q", "screen:up Q", "badge:down Q", "badge:up Q", "screen:gui down Q",
                                     "badge:gui down Q", "screen:gui up Q", "badge:gui up Q"));
}

TEST_F(KeyRoutingTest, AnOverlayTakesTheKeysFromWhatIsBeneathIt)
{
    Popup().SetActive(true);
    run.TypeKey(Key::Letter('Q'));
    EXPECT_THAT(Frame(), ElementsAre("popup:down Q", "popup:up Q", "badge:down Q", "badge:up Q", "popup:gui down Q",
                                     "badge:gui down Q", "popup:gui up Q", "badge:gui up Q"))
        << "the popup and what is drawn after it, as for taps";

    Popup().SetActive(false);
    run.TypeKey(Key::Letter('Q'));
    const Journal after = Frame();
    EXPECT_EQ(after.front(), "screen:down Q") << "closed: the screen has its keys back";
}

// A key is seen only by the overlay (or the screen) it went down under, for as long as it is
// held and when it comes up: it never carries across a popup opening or closing.
struct Carry {
    const char* Name;
    bool PopupAtPress;
    bool PopupAtRelease;
    std::vector<std::string> HeldBetween;  // what the frame between press and release shows
    std::vector<std::string> AtRelease;
    friend void PrintTo(const Carry& c, std::ostream* os) { *os << c.Name; }
};

class KeyCarry : public KeyRoutingTest, public ::testing::WithParamInterface<Carry> {};

TEST_P(KeyCarry, AKeyActsOnlyWhereItWentDown)
{
    const Carry& c = GetParam();
    Popup().SetActive(c.PopupAtPress);
    run.PressKey(Key::Escape);
    run.Step();
    Popup().SetActive(c.PopupAtRelease);
    Journal held = Frame();
    std::erase_if(held, [](const std::string& s) { return s.starts_with("badge"); });
    EXPECT_EQ(held, c.HeldBetween);
    run.ReleaseKey(Key::Escape);
    Journal released = Frame();
    std::erase_if(released, [](const std::string& s) { return s.starts_with("badge"); });
    EXPECT_EQ(released, c.AtRelease);
    const std::vector<std::string> back{c.PopupAtRelease ? "PopupClose" : "ScreenBack"};
    EXPECT_EQ(pressed, c.AtRelease.empty() ? std::vector<std::string>{} : back) << "the way back";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyCarry,
    ::testing::Values(
        Carry{"ScreenToScreen", false, false, {"screen:held Escape"}, {"screen:up Escape", "screen:gui up Escape"}},
        Carry{"PopupToPopup", true, true, {"popup:held Escape"}, {"popup:up Escape", "popup:gui up Escape"}},
        Carry{"ScreenThenPopupOpens", false, true, {}, {}}, Carry{"PopupThenPopupCloses", true, false, {}, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(KeyRoutingTest, EnterAndEscapePressTheButtonsOfTheTopmostOverlayOnly)
{
    struct Case {
        bool Popup;
        int Key;
        const char* Pressed;
    };
    for (Case c : {Case{false, Key::Return, "ScreenMain"}, Case{false, Key::Space, "ScreenMain"},
                   Case{false, Key::Escape, "ScreenBack"}, Case{true, Key::Return, "PopupMain"},
                   Case{true, Key::Space, "PopupMain"}, Case{true, Key::Escape, "PopupClose"}}) {
        Popup().SetActive(c.Popup);
        pressed.clear();
        run.PressKey(c.Key);
        run.Step();
        EXPECT_THAT(pressed, IsEmpty()) << Key::NameOf(c.Key) << ": nothing on the way down";
        run.ReleaseKey(c.Key);
        run.Step();
        EXPECT_THAT(pressed, ElementsAre(c.Pressed)) << Key::NameOf(c.Key) << (c.Popup ? " over the popup" : "");
    }
}

TEST_F(KeyRoutingTest, TabKeepsTheFocusOnTheOverlayAndAnOverlayTakesItFromBeneath)
{
    run.TypeKey(Key::Tab);
    run.Step();
    ASSERT_EQ(engine.FocusedButton(), theScreen->FindChild("ScreenMain")->Get<Button>());
    Popup().SetActive(true);
    run.Step();
    EXPECT_EQ(engine.FocusedButton(), nullptr) << "no focus ring left beneath the popup";
    for (int i = 0; i < 4; ++i) {
        run.TypeKey(Key::Tab);
        run.Step();
        ASSERT_NE(engine.FocusedButton(), nullptr);
        EXPECT_TRUE(engine.FocusedButton()->GetNode().IsDescendantOf(Popup())) << "tab " << i + 1;
    }
}

// Letters typed while Ctrl, Alt or Super is held are shortcuts; Shift is not a command.
struct Chord {
    const char* Name;
    std::vector<KeyEvent> Keys;  // all in one frame, in order
    bool Shortcut;
    friend void PrintTo(const Chord& c, std::ostream* os) { *os << c.Name; }
};

class LetterChord : public EngineTest, public ::testing::WithParamInterface<Chord> {};

TEST_P(LetterChord, MarksTheLettersReleaseAsAShortcutOrNot)
{
    struct Listener : Behaviour {
        std::vector<GuiEvent> ups;
        void OnGuiEvent(const GuiEvent& e) override
        {
            if (e.Type == GuiEvent::Kind::KeyUp && Key::IsLetter(e.KeyCode)) ups.push_back(e);
        }
    };
    Listener& l = engine.LoadScene(std::make_unique<Node>("L")).Add<Listener>();
    run.Step();
    for (const KeyEvent& k : GetParam().Keys) run.PendingInput().Keys.push_back(k);
    run.Step();
    ASSERT_EQ(l.ups.size(), 1u);
    EXPECT_EQ(l.ups[0].KeyName, "D");
    EXPECT_EQ(l.ups[0].Shortcut, GetParam().Shortcut);
}

constexpr int D = Key::Letter('D');
INSTANTIATE_TEST_SUITE_P(
    Keys, LetterChord,
    ::testing::Values(
        Chord{"Plain", {{true, D}, {false, D}}, false},
        Chord{"Shift", {{true, Key::LeftShift}, {true, D}, {false, D}, {false, Key::LeftShift}}, false},
        Chord{"Ctrl", {{true, Key::LeftCtrl}, {true, D}, {false, D}, {false, Key::LeftCtrl}}, true},
        Chord{"CtrlLetGoFirst", {{true, Key::RightCtrl}, {true, D}, {false, Key::RightCtrl}, {false, D}}, true},
        Chord{"CtrlAfterTheLetter", {{true, D}, {true, Key::LeftCtrl}, {false, D}, {false, Key::LeftCtrl}}, true},
        Chord{"Alt", {{true, Key::LeftAlt}, {true, D}, {false, D}, {false, Key::LeftAlt}}, true},
        Chord{"AltGr", {{true, Key::RightAlt}, {true, D}, {false, D}, {false, Key::RightAlt}}, true},
        Chord{"Super", {{true, Key::LeftSuper}, {true, D}, {false, D}, {false, Key::LeftSuper}}, true},
        Chord{"CtrlBeforeOnly", {{true, Key::LeftCtrl}, {false, Key::LeftCtrl}, {true, D}, {false, D}}, false}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace enginetest
