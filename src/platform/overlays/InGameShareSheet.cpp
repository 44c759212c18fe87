/*
 * Builds the share panel as a detached node tree and adds it to the engine's overlay layer only
 * once both buttons are wired. From then on the layer owns the tree; the sharing object keeps no
 * pointer to it, and an open sheet is found again by its node name. The click handlers hold raw
 * pointers into that same tree, so they rely on the nodes they sit among.
 */
#include "platform/overlays/InGameShareSheet.h"

#include <memory>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Widgets.h"
#include "platform/overlays/OverlayKit.h"
#include "platform/render/TextFit.h"

namespace engine {

namespace {

using namespace overlay;

// Both buttons share one row: 380 wide at x -210 and 210, they span -400 to -20 and 20 to 400,
// which leaves a gap of 40 between them.
Node& AddButton(Node& parent, const char* name, float x, const char* caption, Color face, Color ink,
                std::function<void()> onClick)
{
    Node& button = AddNode(parent, name, x, -290.0f, 380.0f, 128.0f);
    Image& image = button.Add<Image>();
    image.Shape = ImageShape::RoundedRect;
    image.CornerRadius = 36.0f;
    image.Tint = face;
    button.Add<Button>(std::move(onClick));
    Node& label = AddNode(button, "Label", 0.0f, 0.0f, 340.0f, 100.0f);
    AddLabel(label, caption, 48.0f, true, ink);
    return button;
}
}  // namespace

Node* InGameShareSheet::OpenSheet()
{
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->Overlay().FindChild(NodeName) : nullptr;
}

void InGameShareSheet::Share(const std::string& title, const std::string& text)
{
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) {
        Log::Error("Nothing to share on: the game is not running");
        return;
    }
    // The lookup goes by name, so a second sheet beside the first would make OpenSheet ambiguous.
    if (Node* open = OpenSheet()) open->Destroy();

    const OverlayStyle look = CurrentStyle();
    auto sheet = std::make_unique<Node>(NodeName);
    sheet->Rect.Size = {CanvasWidth, CanvasHeight};
    Image& scrim = sheet->Add<Image>();
    scrim.Tint = look.Scrim;
    scrim.BlocksTaps = true;

    Node& card = AddNode(*sheet, "Panel", 0.0f, 0.0f, 940.0f, 820.0f);
    Image& face = card.Add<Image>();
    face.Shape = ImageShape::RoundedRect;
    face.CornerRadius = 40.0f;
    face.Tint = look.Card;
    AddLabel(AddNode(card, "Title", 0.0f, 310.0f, 860.0f, 96.0f), title, 56.0f, true, look.Ink);
    TextLabel& body =
        AddLabel(AddNode(card, "Text", 0.0f, 20.0f, 860.0f, 440.0f), WrapWords(text, 34), 40.0f, false, look.InkSoft);
    body.VerticalAlign = VAlign::Top;

    // Taken before the move at the end; moving the unique_ptr leaves the node at the same address.
    Node* sheetNode = sheet.get();
    // The handler starts empty because it needs the caption label, which exists only once
    // AddButton has returned.
    Node& copyButton = AddButton(card, "BtnCopy", -210.0f, "Copy", look.Primary, look.OnColour, {});
    TextLabel* copyCaption = copyButton.Find("Label")->Get<TextLabel>();
    // The clipboard function and the text are captured by value, so the button does not depend on
    // this object or on the caller's string after Share returns. An empty function counts as a
    // failed copy.
    copyButton.Get<Button>()->OnClick = [copy = theCopy, text, copyCaption] {
        const bool copied = copy && copy(text);
        if (!copied) Log::Error("The shared text could not be put on the clipboard");
        // A failure after an earlier success puts the caption back to "Copy".
        copyCaption->Text = copied ? "Copied" : "Copy";
    };
    copyButton.Get<Button>()->IsDefault = true;  // Enter copies, releasing Escape closes
    AddButton(card, "BtnClose", 210.0f, "Close", look.Quiet, look.OnColour, [sheetNode] { sheetNode->Destroy(); })
        .Get<Button>()
        ->IsCancel = true;

    engine->Overlay().AddChild(std::move(sheet));
}

}  // namespace engine
