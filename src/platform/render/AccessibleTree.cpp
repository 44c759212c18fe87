// Sections: the walk | nodes | names | the end of a frame
#include "platform/render/AccessibleTree.h"

#include <algorithm>

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Widgets.h"

namespace engine {

// ---- the walk ------------------------------------------------------------------------------

const AccessibleFrame& AccessibleTree::Build(Engine& engine)
{
    // The result lives in one of two frame buffers. The next Build fills the other one, so the
    // returned reference keeps its contents until the Build after that.
    Begin(engine);
    Walk(engine.Root(), Affine{}, 1.0f);
    return End(engine);
}

// Visits a node before its children and leaves it after them, so the stack holds the contexts of
// the ancestors at each step. An inactive or invisible node returns before Enter and takes its
// whole subtree with it.
void AccessibleTree::Walk(const Node& node, const Affine& parentToCanvas, float alpha)
{
    if (!node.ActiveInHierarchy()) return;
    // Alpha multiplies down the tree: a child at 0.5 under a parent at 0.5 counts as 0.25.
    const float a = alpha * (node.GetAnimator() ? node.GetAnimator()->Pose().Alpha : 1.0f);
    if (a <= InvisibleAlpha) return;
    const Affine m = parentToCanvas * node.LocalMatrix();
    Enter(node, m);
    for (const auto& child : node.Children()) Walk(*child, m, a);
    Leave(node);
}

void AccessibleTree::Begin(Engine& engine)
{
    // Switches between buffers 0 and 1; the previous frame stays intact for the comparisons in End
    // and AnnounceShown.
    current ^= 1;
    // Only the count is reset. Emit then overwrites the old entries and reuses the memory of their
    // names.
    count = 0;
    theShown[current].clear();
    stack.clear();
    overlay = engine.TopOverlay();
    // With a dialog open, nodes are skipped until the walk reaches it; Enter clears the flag
    // there, so the dialog and what is drawn after it are listed.
    beneath = overlay != nullptr;
    focused = engine.FocusedButton();
    pressed = nullptr;
    // A button counts as pressed only while the pointer is still over it; dragging off clears the
    // state though the button is held.
    if (const Button* b = engine.PressedButton())
        if (engine.HitTest(engine.Input().PointerPosition()) == &b->GetNode()) pressed = b;
}

void AccessibleTree::Enter(const Node& node, const Affine& toCanvas)
{
    if (!stack.empty() && stack.back().What == Kind::Hidden) return;  // Leave finds no context of its own
    if (&node == overlay) {
        beneath = false;
        Emit(node, toCanvas, AccessibleRole::Dialog);
    }
    const Accessible* info = node.Get<Accessible>();
    if (info && info->Hidden) {
        stack.push_back({&node, Kind::Hidden, 0, 0, info});
        return;
    }
    if (beneath) return;  // drawn beneath the dialog: it cannot be reached, so it is not listed
    const Button* button = node.Get<Button>();
    if (button || (info && info->Role == AccessibleRole::Button)) {
        // The reference is good only until the next Emit, which may grow the vector. That is why
        // contexts store the index, count - 1, and not a pointer.
        AccessibleNode& n = Emit(node, toCanvas, AccessibleRole::Button);
        // A button whose picture has dissolved away (no reveals left, the gift opened) is gone.
        const Dissolve* dissolve = node.Get<Dissolve>();
        n.Disabled = (button && !button->Interactable) || (dissolve && dissolve->Factor >= 1.0f);
        n.Focused = button && button == focused;
        n.Pressed = button && button == pressed;
        if (info && info->Checked) n.Checked = *info->Checked ? 1 : 0;
        if (info) n.Name = info->Prefix;
        stack.push_back({&node, Kind::Button, count - 1, 0, info});
    } else if (info) {
        AccessibleNode& n = Emit(node, toCanvas, AccessibleRole::Text);
        if (info->Checked) n.Checked = *info->Checked ? 1 : 0;
        n.Name = info->Prefix;
        // The name is not complete yet, since labels further down still add to it, so only the
        // index is noted and AnnounceShown reads the name at the end.
        if (info->AnnounceWhenShown) theShown[current].push_back({node.Id(), count - 1, *info->AnnounceWhenShown});
        stack.push_back({&node, Kind::Group, count - 1, 0, info});
    }
    // Runs after the push, so a label on the node itself goes into that node's own name.
    AddLabel(node, toCanvas);
}

void AccessibleTree::Leave(const Node& node)
{
    // Many nodes push no context; comparing the owner keeps them from popping that of an ancestor.
    if (stack.empty() || stack.back().Owner != &node) return;
    Finish(stack.back());
    stack.pop_back();
}

// ---- nodes ---------------------------------------------------------------------------------

AccessibleNode& AccessibleTree::Emit(const Node& node, const Affine& toCanvas, AccessibleRole role)
{
    std::vector<AccessibleNode>& nodes = frames[current].Nodes;
    if (count == nodes.size()) nodes.emplace_back();
    AccessibleNode& n = nodes[count++];
    n.Id = node.Id();
    n.Role = role;
    n.Name.clear();  // keeps its buffer
    n.Disabled = n.Focused = n.Pressed = false;
    n.Checked = -1;
    const Vec2 min = node.RectMin(), size = node.Rect.Size;
    // All four corners are needed because the matrix may rotate: a 100 by 20 node turned by 90
    // degrees gets a box 20 wide and 100 high.
    const Vec2 corners[4] = {toCanvas.Apply(min), toCanvas.Apply({min.X + size.X, min.Y}),
                             toCanvas.Apply({min.X, min.Y + size.Y}), toCanvas.Apply(min + size)};
    float x0 = corners[0].X, x1 = x0, y0 = corners[0].Y, y1 = y0;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.X);
        x1 = std::max(x1, c.X);
        y0 = std::min(y0, c.Y);
        y1 = std::max(y1, c.Y);
    }
    n.X = x0;
    n.Y = CanvasHeight - y1;  // the canvas is y up; front ends count from the top
    n.W = x1 - x0;
    n.H = y1 - y0;
    return n;
}

// ---- names ---------------------------------------------------------------------------------

// A label goes to the button it is in and to the text group it is in (the answer's slots are
// buttons and the answer's text); one in neither is a text of its own.
void AccessibleTree::AddLabel(const Node& node, const Affine& toCanvas)
{
    const TextLabel* label = node.Get<TextLabel>();
    if (!label || !label->Enabled) return;
    bool taken = false, buttonDone = false;
    // Goes from the innermost context outwards. The nearest button takes the text, outer buttons
    // do not, and the first group ends the search. A group inside a button therefore keeps the
    // label from that button.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (it->What == Kind::Button && !buttonDone) {
            Append(*it, label->Text);
            buttonDone = taken = true;
        } else if (it->What == Kind::Group) {
            Append(*it, label->Text);
            taken = true;
            break;
        }
    }
    // An empty label inside a context still counts as taken, because Append may have put the
    // EmptyText in its place. An empty label on its own is not listed.
    if (taken || label->Text.empty()) return;
    Emit(node, toCanvas, AccessibleRole::Text);
    Context alone{&node, Kind::Group, count - 1, 0, nullptr};
    Append(alone, label->Text);
}

void AccessibleTree::Append(Context& context, const std::string& text)
{
    const Accessible* info = context.Info;
    // Without an EmptyText the function returns before Parts is raised, so Finish can still tell
    // that nothing was read.
    const std::string& shown = text.empty() ? (info ? info->EmptyText : text) : text;
    if (shown.empty()) return;
    std::string& name = frames[current].Nodes[context.Index].Name;
    // The first part follows the prefix directly and later ones get a comma: prefix "Word: " with
    // labels "A" and "B" gives "Word: A, B".
    if (context.Parts++ > 0) name += ", ";
    // Spelling out turns "CAT" into "C, A, T". The EmptyText is a phrase and is read as it stands.
    if (info && info->SpellOut && !text.empty()) {
        bool first = true;
        for (char c : shown) {
            if (c == ' ' || c == '\n') continue;
            if (!first) name += ", ";
            name += c;
            first = false;
        }
        return;
    }
    for (char c : shown) name += c == '\n' ? ' ' : c;
}

void AccessibleTree::Finish(const Context& context)
{
    if (context.What == Kind::Hidden || !context.Info) return;
    std::string& name = frames[current].Nodes[context.Index].Name;
    // With no label text and no fixed name, a button with prefix "Hint: " is cut back to "Hint",
    // while a group is emptied so that Compact removes it.
    if (context.Info->Name.empty() && context.Parts == 0) {  // nothing to read: no suffix alone
        if (context.What == Kind::Group) {
            name.clear();
        } else {  // a button keeps its prefix, without the separator that led to the labels
            while (!name.empty() && (name.back() == ' ' || name.back() == ',' || name.back() == ':')) name.pop_back();
        }
        return;
    }
    if (!context.Info->Name.empty()) {
        // A fixed name replaces the collected labels: the text is cut back to the prefix, which is
        // at its start, before the name is added. The min keeps resize from padding a shorter
        // text.
        name.resize(std::min(name.size(), context.Info->Prefix.size()));
        name += context.Info->Name;
    }
    name += context.Info->Suffix;
}

// ---- the end of a frame --------------------------------------------------------------------

void AccessibleTree::Compact()
{
    std::vector<AccessibleNode>& nodes = frames[current].Nodes;
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        // Only empty texts are dropped; a button or dialog without a name stays listed. Indices
        // stored before this point no longer hold afterwards.
        if (nodes[i].Role == AccessibleRole::Text && nodes[i].Name.empty()) continue;
        if (kept != i) std::swap(nodes[kept], nodes[i]);  // swaps keep both buffers
        ++kept;
    }
    count = kept;
}

const AccessibleFrame& AccessibleTree::End(Engine& engine)
{
    AnnounceShown();  // before compaction moves the nodes
    Compact();
    AccessibleFrame& frame = frames[current];
    std::vector<AccessibleNode>& nodes = frame.Nodes;
    for (size_t i = 0; i < count; ++i) {
        // An unnamed dialog takes the first text listed after it as its name. Compact has run, so
        // that text is not empty.
        if (nodes[i].Role != AccessibleRole::Dialog || !nodes[i].Name.empty()) continue;
        for (size_t j = i + 1; j < count; ++j)
            if (nodes[j].Role == AccessibleRole::Text) {
                nodes[i].Name = nodes[j].Name;
                break;
            }
    }
    // Cuts off entries left from an earlier use of this buffer, which would otherwise make the
    // comparison below report a change.
    nodes.resize(count);
    changed = nodes != frames[current ^ 1].Nodes;
    engine.TakeAnnouncements(frame.Announcements);
    AnnounceDialog(engine);
    return frame;
}

void AccessibleTree::AnnounceShown()
{
    AccessibleFrame& frame = frames[current];
    frame.Announcements.clear();
    const std::vector<Shown>& before = theShown[current ^ 1];
    for (const Shown& s : theShown[current]) {
        // Matched by node id against the previous frame only, so a text that disappears for a
        // frame and returns is announced again, while one that stays and changes its wording is
        // not.
        const bool seen = std::any_of(before.begin(), before.end(), [&s](const Shown& b) { return b.Id == s.Id; });
        const std::string& name = frame.Nodes[s.Index].Name;
        if (!seen && !name.empty()) frame.Announcements.push_back({name, s.Level});
    }
}

// A new dialog says what it says and what it offers, at once: it stops play until answered.
void AccessibleTree::AnnounceDialog(Engine&)
{
    AccessibleFrame& frame = frames[current];
    const auto dialog = std::find_if(frame.Nodes.begin(), frame.Nodes.end(),
                                     [](const AccessibleNode& n) { return n.Role == AccessibleRole::Dialog; });
    if (dialog == frame.Nodes.end()) {
        // Forgetting the id lets the same dialog be announced again when it is reopened.
        theDialog = 0;
        return;
    }
    if (dialog->Id == theDialog) return;
    theDialog = dialog->Id;
    std::string said, choices;
    for (auto it = dialog + 1; it != frame.Nodes.end(); ++it) {
        if (it->Role == AccessibleRole::Text) {
            if (!said.empty()) said += ' ';
            said += it->Name;
            const char last = said.back();
            // A full stop separates texts that end without punctuation: "Game over" and "Try
            // again?" with buttons "Yes" and "No" become "Game over. Try again? Choices: Yes, No".
            if (last != '.' && last != '?' && last != '!' && last != ':') said += '.';
        } else if (it->Role == AccessibleRole::Button && !it->Disabled && !it->Name.empty()) {
            choices += choices.empty() ? "" : ", ";
            choices += it->Name;
        }
    }
    if (!choices.empty()) said += (said.empty() ? "Choices: " : " Choices: ") + choices;
    if (!said.empty()) frame.Announcements.push_back({std::move(said), Politeness::Assertive});
}

const AccessibleNode* AccessibleTree::Focused() const
{
    // Null also when the focused button was not listed, for example because it lies beneath an
    // open dialog.
    for (const AccessibleNode& n : Frame().Nodes)
        if (n.Focused) return &n;
    return nullptr;
}

}  // namespace engine
