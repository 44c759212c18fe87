/*
 * Lets a test look up a node by path and read it as JSON, or plant a behaviour that fails on
 * purpose. ProbeNode finds the first segment among active nodes, follows the others with Step, and
 * reports position and size in CSS pixels. AttachFailingHook adds a node whose FailingHook throws
 * once, from the hook that was named.
 */
#include "platform/web/WebProbe.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/Engine.h"
#include "platform/Text.h"
#include "platform/render/Letterbox.h"

namespace engine {

namespace {
const Node* FindActive(const Node& node, std::string_view name)
{
    // An inactive node ends the search of its whole branch; the walk goes depth first, so the
    // first match in tree order wins.
    if (!node.ActiveInHierarchy()) return nullptr;
    if (node.Name == name) return &node;
    for (const auto& child : node.Children())
        if (const Node* found = FindActive(*child, name)) return found;
    return nullptr;
}

std::string JsonText(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        // JSON allows no raw control characters in a string, so each becomes a space: a label's
        // line break reads as a space in the answer.
        if (static_cast<unsigned char>(c) < 0x20) {
            out += ' ';
            continue;
        }
        out += c;
    }
    return out + "\"";
}

// Below `node`: "#N" is its N-th child, anything else the first node of that name below it.
const Node* Step(const Node* node, std::string_view segment)
{
    if (!node) return nullptr;
    if (segment.size() > 1 && segment.front() == '#') {
        size_t index = 0;
        for (const char c : segment.substr(1)) {
            if (c < '0' || c > '9') return nullptr;
            // Digits build up from the left, so "#12" goes 1, then 12. Counting starts at 0: with
            // three children "#2" is the last and "#3" finds nothing. A lone "#" is searched as a
            // name.
            index = index * 10 + static_cast<size_t>(c - '0');
        }
        return index < node->ChildCount() ? &node->Child(index) : nullptr;
    }
    return node->FindDescendant(segment);
}
// Throws once from the hook it was made for (see AttachFailingHook).
class FailingHook : public Behaviour {
public:
    explicit FailingHook(std::string hook) : theHook(std::move(hook)) {}

protected:
    void OnCreate() override { FailIn("create"); }
    void OnActivate() override { FailIn("activate"); }
    void OnStart() override
    {
        FailIn("start");
        // For "routine" the FailIn call above does nothing; the throw comes from the routine
        // itself, after it has waited a frame.
        if (theHook == "routine") StartRoutine(FailAfterAFrame());
    }
    void OnFrame() override
    {
        FailIn("frame");
        Behaviour::OnFrame();  // no more frames wanted
    }

private:
    void FailIn(std::string_view hook)
    {
        if (hook != theHook || failed) return;
        // Set before the throw, which leaves the function at once, so that later calls of the same
        // hook pass quietly.
        failed = true;
        throw std::runtime_error(Concat("a test's own failure in the ", theHook, " hook"));
    }
    Routine FailAfterAFrame()
    {
        co_await NextFrame();
        FailIn("routine");
    }

    std::string theHook;
    bool failed = false;
};

}  // namespace

bool AttachFailingHook(Engine& engine, std::string_view hook)
{
    static constexpr std::string_view Hooks[] = {"create", "activate", "start", "frame", "routine"};
    // An unknown name is turned away before the tree is touched.
    if (std::find(std::begin(Hooks), std::end(Hooks), hook) == std::end(Hooks)) return false;
    Node& node = engine.Root().AddChild(std::make_unique<Node>("ProbeFailingHook"));
    node.Add<FailingHook>(std::string(hook));
    return true;
}

std::string ProbeNode(Engine& engine, const Letterbox& box, double devicePixelRatio, std::string_view path)
{
    size_t slash = path.find('/');
    // With no slash, substr(0, npos) is the whole path. Only this first segment demands an active
    // node; Step does not, so the answer's "active" can be false.
    const Node* node = FindActive(engine.Root(), path.substr(0, slash));
    while (node && slash != std::string_view::npos) {
        path.remove_prefix(slash + 1);
        slash = path.find('/');
        node = Step(node, path.substr(0, slash));
    }
    if (!node) return "{\"found\":false}";
    const Vec2 at = box.ToPixels(node->CanvasCenter());
    const double ratio = devicePixelRatio > 0.0 ? devicePixelRatio : 1.0;
    const TextLabel* label = node->GetInChildren<TextLabel>();
    const Color::RGBA8 c = label ? label->TextColor.ToRGBA8() : Color::RGBA8{};
    // Canvas units go to device pixels by the box's scale, then to CSS pixels by the ratio: at
    // scale 1.5 and ratio 3, a node 200 wide reports 100.0. The centre is already in device
    // pixels, so it is only divided by the ratio.
    const double toCss = box.Scale() / ratio;
    char numbers[200];
    std::snprintf(numbers, sizeof numbers,
                  "\"x\":%.1f,\"y\":%.1f,\"width\":%.1f,\"height\":%.1f,\"children\":%zu,\"colour\":\"#%02x%02x%02x\"",
                  at.X / ratio, at.Y / ratio, node->Rect.Size.X * toCss, node->Rect.Size.Y * toCss, node->ChildCount(),
                  unsigned(c.R), unsigned(c.G), unsigned(c.B));
    return std::string("{\"found\":true,\"name\":") + JsonText(node->Name) +
           ",\"active\":" + (node->ActiveInHierarchy() ? "true" : "false") + "," + numbers +
           ",\"text\":" + JsonText(label ? label->Text : std::string()) + "}";
}

}  // namespace engine
