#include "screens/CodeField.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "state/TransferCode.h"

namespace velkaro {

namespace {

constexpr std::string_view StillToType = "\xc2\xb7";  // a middle dot for each place not typed yet

engine::TextField* OwnField()
{
    return engine::Services().OwnTextField();
}

// Where the node's rect is on the canvas, with the scale of every animator above it (a popup that
// pops in): its centre and its size.
void CanvasRect(const engine::Node& node, engine::Vec2& centre, engine::Vec2& size)
{
    const engine::Affine toCanvas = node.LocalToCanvas();
    const engine::Vec2 low = toCanvas.Apply(node.RectMin());
    const engine::Vec2 high =
        toCanvas.Apply({node.RectMin().X + node.Rect.Size.X, node.RectMin().Y + node.Rect.Size.Y});
    centre = node.CanvasCenter();
    size = {std::abs(high.X - low.X), std::abs(high.Y - low.Y)};
}

}  // namespace

void CodeField::Clear()
{
    Set("");
    if (usesOwnField)
        if (engine::TextField* own = OwnField()) {
            own->Close();
            usesOwnField = false;
            PlaceOwnField();
        }
}

void CodeField::TakeKeys()
{
    if (usesOwnField) PlaceOwnField();  // opened again, it takes the focus
}

void CodeField::OnActivate()
{
    usesOwnField = false;
    returnDown = false;
    PlaceOwnField();
    Show();
}

void CodeField::OnDeactivate()
{
    if (usesOwnField)
        if (engine::TextField* own = OwnField()) own->Close();
    usesOwnField = false;
}

// Opens the platform's field over this one (or moves it there), holding what is typed so far.
void CodeField::PlaceOwnField()
{
    engine::TextField* own = OwnField();
    if (!own) return;
    engine::Vec2 centre, size;
    CanvasRect(GetNode(), centre, size);
    if (!usesOwnField || !own->IsOpen()) {
        own->Open(centre, size, {Name, Placeholder, symbols, MaxSymbols + 8});  // room for its dashes
        usesOwnField = true;
        Show();
    } else {
        own->Place(centre, size);
    }
}

void CodeField::OnFrame()
{
    if (!usesOwnField) return;
    if (engine::TextField* own = OwnField()) {
        PlaceOwnField();
        Set(own->Text());
    }
}

void CodeField::OnGuiEvent(const engine::GuiEvent& event)
{
    using engine::Key::Return;
    const int code = event.KeyCode;
    if (event.Type == engine::GuiEvent::Kind::KeyUp) {
        // Only an Enter pressed here: the one that opened the field ends on the page before.
        const engine::Engine* running = engine::Engine::CurrentOrNull();
        const bool focusElsewhere = running && running->FocusedButton();
        if (code == Return && returnDown && !event.Shortcut && !focusElsewhere && OnEnter) OnEnter();
        if (code == Return) returnDown = false;
        return;
    }
    if (code == Return) {
        returnDown = true;
        return;
    }
    if (usesOwnField) return;  // the platform's field has the typing
    if (event.Shortcut) {
        if (code == 'v') Set(symbols + engine::Services().Clipboard().Paste());
        return;
    }
    if (code == engine::Key::Backspace || code == engine::Key::Delete) {
        if (!symbols.empty()) Set(symbols.substr(0, symbols.size() - 1));
    } else if ((code >= 'a' && code <= 'z') || (code >= '0' && code <= '9')) {
        Set(symbols + static_cast<char>(code));
    }
}

void CodeField::Set(std::string typed)
{
    // What a code could be made of: printable ASCII (a pasted line break or a letter with an
    // accent is dropped, so the field never shows half a character).
    std::string next;
    for (char c : TransferCode::Normalise(typed))
        if (c > ' ' && c < 127) next += c;
    if (next.size() > static_cast<size_t>(MaxSymbols)) next.resize(static_cast<size_t>(MaxSymbols));
    if (next == symbols) return;
    symbols = std::move(next);
    Show();
    if (OnChange) OnChange();
}

void CodeField::Show()
{
    if (Spoken) Spoken->Name = symbols.empty() ? Name : Name + ": " + TransferCode::Grouped(symbols);
    if (!TextDisplay) return;
    if (usesOwnField) {
        TextDisplay->Text.clear();  // the platform's field shows the text, over this one
        return;
    }
    // Grouped as a code is shown, the places still to type as dots.
    std::string shown;
    const size_t places = std::max(symbols.size(), static_cast<size_t>(TransferCode::Length));
    for (size_t i = 0; i < places; ++i) {
        if (i > 0 && i % TransferCode::GroupSize == 0) shown += '-';
        if (i < symbols.size())
            shown += symbols[i];
        else
            shown += StillToType;
    }
    TextDisplay->Text = std::move(shown);
}

}  // namespace velkaro
