// The accessible tree every front end reads: what becomes a button or a text, how it is named,
// its state and rectangle, what a dialog hides, the announcements, and that the scene walk's
// tree and the tree's own walk agree. Then the desktop's self-voicing on top of it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/Accessibility.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Widgets.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/render/AccessibleTree.h"
#include "platform/render/SceneWalk.h"
#include "platform/render/SelfVoicing.h"

namespace {

using namespace engine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Pictures are 10 x 10, text 10 px a letter: enough for the walk to emit its commands.
class PlainBackend : public RasterBackend {
public:
    // The pixel data is dropped and only the size is kept, because these tests compare the
    // accessible tree and never look at a drawn image.
    RasterRef FromPixels(const std::vector<uint32_t>&, int w, int h) override { return Make(w, h); }
    std::optional<PixelSize> NaturalSize(const Picture&) override { return PixelSize{10, 10}; }
    RasterRef FromPicture(const Picture&, int w, int h) override { return Make(w, h); }
    std::vector<uint32_t> PicturePixels(const Picture&, int w, int h) override
    {
        return std::vector<uint32_t>(size_t(w) * size_t(h), 0xffffffffu);
    }
    bool HasFonts() const override { return true; }
    TextExtent MeasureText(std::string_view text, const TextStyle& style) override
    {
        // Width grows with the byte count and the font size, multiplied before the integer
        // division: 5 letters at 40 px give 5 * 40 / 4 = 50. An empty string is 0 wide.
        return {static_cast<int>(text.size()) * style.Px / 4, style.Px};
    }
    RasterRef FromText(std::string_view text, const TextStyle& style) override
    {
        const TextExtent e = MeasureText(text, style);
        // Empty text measures 0 wide, so the width is raised to 1 and the texture gets no zero
        // side.
        return Make(std::max(1, e.W), std::max(1, e.H));
    }

private:
    static RasterRef Make(int w, int h) { return std::make_shared<RasterTexture>(w, h); }
};

// Holds one loaded scene with a 1080 x 1920 root. A test adds nodes under that root, changes them
// through the references it keeps, and calls Frame() to see what the tree makes of them.
class AccessibleTreeTest : public ::testing::Test {
protected:
    AccessibleTreeTest()
    {
        auto world = std::make_unique<Node>("World");
        world->Rect.Size = {1080, 1920};
        // The engine takes the root by move, so the fixture keeps only a plain pointer to it,
        // valid as long as this scene stays loaded.
        theWorld = &theEngine.LoadScene(std::move(world));
    }
    // A node whose rect's bottom-left corner is (x, y) in the canvas (y up), sized w x h.
    Node& Add(Node& parent, const char* name, float x, float y, float w, float h)
    {
        auto n = std::make_unique<Node>(name);
        // With anchor and pivot both at (0, 0), a position is the offset from the parent's
        // bottom-left corner to the node's own, so a child's x and y are relative to its parent.
        n->Rect.Anchor = n->Rect.Pivot = {0, 0};
        n->Rect.SetPosition(x, y);
        n->Rect.Size = {w, h};
        return parent.AddChild(std::move(n));
    }
    Node& Add(const char* name, float x = 0, float y = 0, float w = 100, float h = 100)
    {
        // The defaults put nodes on top of each other at the origin. Tests that use them check
        // names and order, not places.
        return Add(*theWorld, name, x, y, w, h);
    }
    // Puts the label on the given node itself and returns that node, so calls can be chained.
    static Node& Labelled(Node& node, std::string text)
    {
        node.Add<TextLabel>(std::move(text));
        return node;
    }
    // Each call steps the engine once and then builds the tree, so two calls in a test are two
    // successive frames. The checks that something is said only once rely on this.
    const AccessibleFrame& Frame()
    {
        run.Step();
        return tree.Build(theEngine);
    }
    // Flattens role and name into one string per node, so a single ElementsAre checks role, name
    // and order together. A role other than button or dialog reads as "text", and a nameless
    // button comes out as "button " with its trailing space.
    static std::vector<std::string> Names(const AccessibleFrame& frame)
    {
        std::vector<std::string> names;
        for (const AccessibleNode& n : frame.Nodes)
            names.push_back((n.Role == AccessibleRole::Button   ? "button "
                             : n.Role == AccessibleRole::Dialog ? "dialog "
                                                                : "text ") +
                            n.Name);
        return names;
    }
    // Looks a node up by id rather than by name, since several nodes may share a name. The result
    // points into the frame passed in, so it must not be used once that frame is replaced.
    const AccessibleNode& NodeOf(const AccessibleFrame& frame, const Node& node)
    {
        for (const AccessibleNode& n : frame.Nodes)
            if (n.Id == node.Id()) return n;
        ADD_FAILURE() << node.Name << " is not in the tree";
        // Static because it is returned by reference. After the failure is recorded, the test can
        // run on with an empty node instead of a null one.
        static AccessibleNode none;
        return none;
    }

    // The declaration order matters: the engine is constructed from the platform, and the runner
    // from both, so each must come after what it uses.
    HeadlessPlatform platform{std::filesystem::temp_directory_path()};
    Engine theEngine{platform};
    HeadlessRunner run{platform, theEngine};
    AccessibleTree tree;
    Node* theWorld = nullptr;
};

TEST_F(AccessibleTreeTest, ButtonsAreNamedByTheirLabelsOrTheirNameAndTextsAreListedInTreeOrder)
{
    Labelled(Add("Title"), "Velkaro");
    Node& play = Add("BtnPlay");
    play.Add<Button>([] {});
    // The label sits on a child, yet it names the button and is not listed again as a text of its
    // own.
    Labelled(Add(play, "Label", 0, 0, 50, 50), "Play");
    Node& menu = Add("BtnMenu");  // an icon-only button
    menu.Add<Button>([] {});
    menu.Add<Accessible>("Menu");
    Node& icon = Add(menu, "Icon", 0, 0, 50, 50);
    icon.Add<Image>();
    Node& empty = Add("Empty");
    empty.Add<TextLabel>("");  // an empty label says nothing
    Node& off = Add("Disabled");
    // Only the label component is switched off here and its node stays active, whereas the next
    // case deactivates a whole node.
    off.Add<TextLabel>("Unseen").Enabled = false;
    Labelled(Add("Gone"), "Inactive").SetActive(false);
    Labelled(Add("Decoration"), "Star").Add<Accessible>().Hidden = true;
    EXPECT_THAT(Names(Frame()), ElementsAre("text Velkaro", "button Play", "button Menu"));
}

TEST_F(AccessibleTreeTest, AButtonCarriesItsStateAndARectangleFromTheCanvasTopLeft)
{
    Node& clue = Add("BtnHint", 100, 1500, 160, 120);  // bottom-left (100, 1500): top at 1920 - 1620
    Button& button = clue.Add<Button>([] {});
    clue.Add<Accessible>("Clue, 5 coins");
    Node& sound = Add("BtnSound", 300, 200, 100, 100);
    sound.Add<Button>([] {});
    sound.Add<Accessible>("Sound").Checked = true;
    button.Interactable = false;
    // A copy, because the same variable receives a second frame further down.
    AccessibleFrame frame = Frame();
    const AccessibleNode& n = NodeOf(frame, clue);
    EXPECT_EQ(n.Role, AccessibleRole::Button);
    EXPECT_TRUE(n.Disabled);
    EXPECT_FALSE(n.Focused);
    EXPECT_FLOAT_EQ(n.X, 100);
    EXPECT_FLOAT_EQ(n.Y, 300);
    EXPECT_FLOAT_EQ(n.W, 160);
    EXPECT_FLOAT_EQ(n.H, 120);
    // Checked has three values: 1 for on, 0 for off, and -1 for a button that was never given a
    // checked state.
    EXPECT_EQ(NodeOf(frame, sound).Checked, 1);
    EXPECT_EQ(NodeOf(frame, clue).Checked, -1);

    button.Interactable = true;
    theEngine.SetFocusedButton(&button);
    frame = Frame();
    // Looked up afresh, since n referred to the contents of the frame that was just overwritten.
    EXPECT_TRUE(NodeOf(frame, clue).Focused);
    EXPECT_FALSE(NodeOf(frame, clue).Disabled);
    EXPECT_EQ(tree.Focused()->Id, clue.Id());
}

TEST_F(AccessibleTreeTest, AGroupReadsItsLabelsAsOneTextWithItsPrefixBlanksAndSpelling)
{
    Node& word = Add("QuestionText");
    Labelled(word, "LEMAC");
    Accessible& spelled = word.Add<Accessible>();
    spelled.Prefix = "Letters: ";
    spelled.SpellOut = true;

    Node& answer = Add("AnswerKeyArea");
    Accessible& summary = answer.Add<Accessible>();
    summary.Prefix = "Your answer: ";
    summary.EmptyText = "blank";
    const char* letters[] = {"C", "A", "", ""};
    for (const char* letter : letters) {
        Node& slot = Add(answer, "AnswerKey", 0, 0, 20, 20);
        slot.Add<Button>([] {});
        Accessible& a = slot.Add<Accessible>();
        // The group and the slot each get their own EmptyText: the slot is also listed as a
        // button, and without a letter that button would have no name to read.
        a.EmptyText = "blank";
        Labelled(Add(slot, "Letter", 0, 0, 20, 20), letter);
    }
    Node& badge = Add(answer, "ApproxAnswer", 0, 0, 20, 20);  // its own text, not the answer's
    // Having its own Accessible makes the badge a separate entry, although it is a child of the
    // group.
    badge.Add<Accessible>();
    Labelled(badge, "So close!");

    Node& coins = Add("Coins");
    coins.Add<Accessible>().Suffix = " coins";
    Labelled(Add(coins, "Count", 0, 0, 10, 10), "30");

    // A group comes before its children. The answer is read whole first, and then its four slots
    // follow as buttons.
    EXPECT_THAT(Names(Frame()),
                ElementsAre("text Letters: L, E, M, A, C", "text Your answer: C, A, blank, blank", "button C",
                            "button A", "button blank", "button blank", "text So close!", "text 30 coins"));
}

TEST_F(AccessibleTreeTest, ADialogHidesWhatIsBeneathItIsNamedByItsFirstTextAndAnnouncesItsChoicesOnce)
{
    Labelled(Add("Level"), "Level 3");
    Add("BtnPlay").Add<Button>([] {});
    Node& popup = Add("PopupHint", 0, 0, 1080, 1920);
    popup.SetActive(false);
    // No component here declares a dialog role. The tree reports one for the popup that holds this
    // canvas-sized image with BlocksTaps set.
    Add(popup, "Backdrop", 0, 0, 1080, 1920).Add<Image>().BlocksTaps = true;
    Node& card = Add(popup, "Card", 100, 600, 880, 600);
    Labelled(Add(card, "Title", 0, 500, 880, 100), "Need a clue?");
    Labelled(Add(card, "Body", 0, 400, 880, 100), "See the clue for this word.");
    Node& coins = Add(card, "BtnCoins", 0, 100, 400, 100);
    coins.Add<Button>([] {});
    Labelled(coins, "Show clue for 5");
    Node& close = Add(card, "BtnClose", 700, 500, 80, 80);
    close.Add<Button>([] {});
    close.Add<Accessible>("Close");

    EXPECT_THAT(Frame().Announcements, IsEmpty());
    popup.SetActive(true);
    const AccessibleFrame& open = Frame();
    // The level text and the play button are gone while the popup is up. The title appears twice,
    // once as the dialog's name and once as a text in it.
    EXPECT_THAT(Names(open), ElementsAre("dialog Need a clue?", "text Need a clue?", "text See the clue for this word.",
                                         "button Show clue for 5", "button Close"));
    // The announcement joins the dialog's texts with spaces, then lists its button names after
    // "Choices:", separated by commas.
    EXPECT_THAT(open.Announcements,
                ElementsAre(Announcement{"Need a clue? See the clue for this word. Choices: Show clue for 5, Close",
                                         Politeness::Assertive}));
    EXPECT_THAT(Frame().Announcements, IsEmpty()) << "said once while it stays up";
    popup.SetActive(false);
    // This frame also lets the tree see the dialog closed, so that the next opening counts as new.
    // The play button has neither label nor Accessible, and its node name is not read out in their
    // place.
    EXPECT_THAT(Names(Frame()), ElementsAre("text Level 3", "button "));
    popup.SetActive(true);
    EXPECT_EQ(Frame().Announcements.size(), 1u) << "and again when it comes back";
}

TEST_F(AccessibleTreeTest, TheGamesAnnouncementsComeWithTheNextFrameOnceInOrderAndWithoutRepeats)
{
    theEngine.Announce("Correct!");
    theEngine.Announce("You won 5 coins");
    // The repeat is not next to its twin, so the check has to cover the whole waiting queue and
    // not just the last entry.
    theEngine.Announce("Correct!");  // the same text already waiting
    theEngine.Announce("Popup", Politeness::Assertive);
    // The order is that of the calls: the assertive one does not jump ahead of the polite ones.
    EXPECT_THAT(Frame().Announcements, ElementsAre(Announcement{"Correct!", Politeness::Polite},
                                                   Announcement{"You won 5 coins", Politeness::Polite},
                                                   Announcement{"Popup", Politeness::Assertive}));
    EXPECT_THAT(Frame().Announcements, IsEmpty());

    // With no frame built in between, the queue fills to its limit, and the newest text must be
    // among those kept.
    for (int i = 0; i < 40; ++i) theEngine.Announce("Said " + std::to_string(i));  // nobody takes them
    const AccessibleFrame& late = Frame();
    // An ASSERT, because back() on an empty list would be undefined.
    ASSERT_EQ(late.Announcements.size(), Engine::MaxAnnouncements);
    EXPECT_EQ(late.Announcements.back().Text, "Said 39");
}

TEST_F(AccessibleTreeTest, ATextMarkedToBeSaidIsSaidAsItComesIntoViewOnlyThen)
{
    Node& notice = Add("SaveNotice");
    notice.Add<Accessible>().AnnounceWhenShown = Politeness::Polite;
    Labelled(Add(notice, "Title", 0, 0, 10, 10), "Your progress can't be saved right now");
    notice.SetActive(false);
    EXPECT_THAT(Frame().Announcements, IsEmpty());
    notice.SetActive(true);
    EXPECT_THAT(Frame().Announcements,
                ElementsAre(Announcement{"Your progress can't be saved right now", Politeness::Polite}));
    EXPECT_THAT(Frame().Announcements, IsEmpty());
    notice.SetActive(false);
    // The tree has to be built once while the notice is hidden. Without this frame, the builds
    // before and after would both find it shown, and nothing would count as coming into view.
    Frame();
    notice.SetActive(true);
    EXPECT_EQ(Frame().Announcements.size(), 1u);
}

TEST_F(AccessibleTreeTest, AnInvisibleSubtreeIsLeftOutAndIdsStayWithTheirNodesAcrossFrames)
{
    Node& fading = Add("Toast");
    Animator& fade = fading.Add<Animator>();
    // The node stays active in both states. It is the animation alone that makes it invisible, and
    // its label must drop out all the same.
    fade.States = {{"Hidden", {{0.0f, 1.0f, 0, 0, 0, 0.0f}}, false, ""}, {"Shown", {{0.0f}}, false, ""}};
    Labelled(fading, "Almost there...");
    Node& first = Labelled(Add("Level"), "Level 1");
    fade.Play("Hidden");
    EXPECT_THAT(Names(Frame()), ElementsAre("text Level 1"));
    // This builds a second frame of an unchanged scene, which is why Changed() is false on the
    // next line.
    const uint64_t id = Frame().Nodes[0].Id;
    EXPECT_FALSE(tree.Changed());
    fade.Play("Shown");
    EXPECT_THAT(Names(Frame()), ElementsAre("text Almost there...", "text Level 1"));
    EXPECT_TRUE(tree.Changed());
    // The toast now comes first, so the level text has moved from index 0 to 1 but kept its id.
    EXPECT_EQ(Frame().Nodes[1].Id, id);

    first.Destroy();
    Node& second = Labelled(Add("Level"), "Level 1");  // the same content in a new node
    EXPECT_NE(NodeOf(Frame(), second).Id, id);
}

TEST_F(AccessibleTreeTest, TheSceneWalkYieldsTheSameTreeAsTheTreesOwnWalk)
{
    Labelled(Add("Title", 0, 1700), "Velkaro");
    Node& play = Add("BtnPlay", 200, 900, 600, 180);
    play.Add<Image>().Shape = ImageShape::RoundedRect;
    Button& button = play.Add<Button>([] {});
    Labelled(Add(play, "Label", 10, 10, 500, 100), "Play");
    Node& spin = Add("Star", 300, 300, 200, 200);
    spin.Rect.Rotation = 30;  // a turned node's box bounds it as drawn
    spin.Add<Accessible>("Star");
    // Focus is set so that the comparison of the two trees covers this flag too.
    theEngine.SetFocusedButton(&button);

    PlainBackend backend;
    SceneWalk walk(backend);
    AccessibleTree fromWalk;
    std::vector<DrawCommand> commands;
    // One step serves both builds. Calling Frame() for the second would step the engine again and
    // compare two different moments.
    run.Step();
    // Maps the canvas to a window of half its size with y flipped: canvas y 1920 lands on 960 -
    // 960 = 0, and y 0 on 960. The other build gets no such mapping, so equal nodes show that the
    // rectangles do not depend on it.
    walk.Build(theEngine, Affine::Translate(0, 960) * Affine::Scale(0.5f, -0.5f), commands, &fromWalk);
    const AccessibleFrame own = tree.Build(theEngine);
    EXPECT_EQ(fromWalk.Frame().Nodes, own.Nodes);
    EXPECT_THAT(Names(own), ElementsAre("text Velkaro", "button Play", "text Star"));
    // A 200 x 200 square turned by 30 degrees is bounded by 200 * (0.866 + 0.5), about 273 wide.
    EXPECT_GT(own.Nodes[2].W, 200.0f);
}

TEST(SelfVoicing, SaysTheAnnouncementsAndTheFocusedButtonOnlyWhenTheFocusMoves)
{
    RecordingSpeech speech;
    SelfVoicing voicing(speech);
    AccessibleFrame frame;
    // The two flags after the name are Disabled and Focused, in that order, so the second node has
    // the focus and the third is unavailable.
    frame.Nodes = {{1, AccessibleRole::Text, "Level 1"},
                   {2, AccessibleRole::Button, "Letter Q", false, true},
                   {3, AccessibleRole::Button, "Reveal a letter, 2 coins", true}};
    frame.Announcements = {{"Correct!", Politeness::Polite}, {"Milestone reached!", Politeness::Assertive}};
    voicing.Speak(frame);
    using Said = RecordingSpeech::Said;
    EXPECT_THAT(speech.Spoken(),
                ElementsAre(Said{"Correct!", Utterance::Polite}, Said{"Milestone reached!", Utterance::Assertive},
                            Said{"Letter Q, button", Utterance::Focus}));
    speech.Clear();
    // Cleared so that anything spoken next could only come from the focus.
    frame.Announcements.clear();
    voicing.Speak(frame);
    EXPECT_THAT(speech.Spoken(), IsEmpty()) << "the focus did not move";
    // Both flags are changed together, to leave a single focused node in the frame.
    frame.Nodes[1].Focused = false;
    frame.Nodes[2].Focused = true;
    voicing.Speak(frame);
    EXPECT_THAT(speech.Texts(), ElementsAre("Reveal a letter, 2 coins, button, unavailable"));
    speech.Clear();
    frame.Nodes[2].Disabled = false;  // its state changes under the focus: said again
    voicing.Speak(frame);
    EXPECT_THAT(speech.Texts(), ElementsAre("Reveal a letter, 2 coins, button"));
    AccessibleNode sound{4, AccessibleRole::Button, "Sound"};
    sound.Checked = 0;
    EXPECT_EQ(SelfVoicing::Describe(sound), "Sound, button, off");
}

}  // namespace
