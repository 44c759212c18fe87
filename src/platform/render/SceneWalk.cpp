// Sections: the walk | what the walk read | images | text | commands | caches
#include "platform/render/SceneWalk.h"

#include <algorithm>
#include <cmath>

#include "platform/Animator.h"
#include "platform/render/DissolveMask.h"
#include "platform/render/ShapeRaster.h"

namespace engine {

namespace {
constexpr uint64_t SlotLifetime = 240;   // builds a node may go unseen before its slot goes
constexpr uint64_t CacheLifetime = 600;  // builds an unused texture is kept

// The scale is taken as a vector length, so turning the node does not change it and a mirrored
// axis still gives a positive size. ScaleY does the same for the other axis.
float ScaleX(const Affine& m)
{
    return std::hypot(m.A, m.B);
}
float ScaleY(const Affine& m)
{
    return std::hypot(m.C, m.D);
}
// Rounds to the nearest whole pixel, so 0.4 becomes 0. Callers therefore either raise the result
// to at least 1 or give up on a size of 0 before they make a texture.
int ToPixels(float units, float scale)
{
    return static_cast<int>(std::lround(units * scale));
}

// The node's transform without its animator pose: the size things are rasterised at, so a
// bounce or a pulse scales a texture instead of re-rendering it every frame.
Affine RestMatrix(const Node& node)
{
    // A node without a parent is placed from the origin. With one, the anchor is a fraction of the
    // parent's rect: 0.5 across a parent 400 wide lies 200 from its minimum edge.
    Vec2 anchor{0.0f, 0.0f};
    if (const Node* p = node.Parent()) {
        const Vec2 min = p->RectMin();
        anchor = {min.X + node.Rect.Anchor.X * p->Rect.Size.X, min.Y + node.Rect.Anchor.Y * p->Rect.Size.Y};
    }
    // The rightmost factor applies first: scale, then turn, then move. Another order would scale
    // or turn the offset as well.
    return Affine::Translate(anchor.X + node.Rect.Position.X, anchor.Y + node.Rect.Position.Y) *
           Affine::Rotate(node.Rect.Rotation) * Affine::Scale(node.Rect.Scale.X, node.Rect.Scale.Y);
}

// Colours are keyed as whole RGBA8 values, so two that differ by less than one step share a
// texture.
std::string ColorKey(Color c)
{
    const Color::RGBA8 v = c.ToRGBA8();
    return std::to_string(v.R) + "," + std::to_string(v.G) + "," + std::to_string(v.B) + "," + std::to_string(v.A);
}

// Shapes, asset pictures and texts share one cache. The leading S, A or T keeps their keys apart,
// and a field of ShapeDesc that changes the pixels has to appear here, or two different shapes
// would share one texture.
std::string ShapeKey(const ShapeDesc& s)
{
    return "S|" + std::to_string(s.W) + "x" + std::to_string(s.H) + "|" + (s.Ellipse ? "e" : "r") +
           std::to_string(s.Radius) + "|" + ColorKey(s.Fill) + "|" + std::to_string(s.Outline) + "|" +
           ColorKey(s.OutlineColor);
}
}  // namespace

// What a node hands down to its children. WalkNode makes a new one for each node it visits, so a
// change made for one subtree never reaches its siblings.
struct SceneWalk::Walk {
    Affine Full;    // local units to pixels, poses and the pressed look included
    Affine Rest;    // the same without animator poses
    Affine Canvas;  // local units to canvas units, poses included (for the accessible tree)
    float Alpha = 1.0f;
    bool Darken = false;
};

// What is kept for one Image between Builds, found by the Image's address. The first group of
// fields is compared with the Image as it is now; the rest is remade when they differ.
struct SceneWalk::ImageSlot {
    bool Valid = false;
    uint64_t LastSeen = 0;
    // What the texture was made from.
    Picture Sprite;
    ImageShape Shape = ImageShape::Picture;
    Color Tint;
    float Radius = 0, OutlineWidth = 0;
    Color OutlineColor;
    bool Preserve = true;
    float Cover = 1.0f;        // how much a backdrop grew to cover the window
    int RectW = 0, RectH = 0;  // the rect in rest pixels
    // The result: a texture and where it sits in the node's local units.
    std::function<RasterRef()> Make;
    std::function<std::vector<uint32_t>()> Pixels;  // the same pixels as words, for the dissolve
    int PixelsW = 0, PixelsH = 0;
    RasterRef Texture;
    float X = 0, Y = 0, W = 0, H = 0;
    bool Tinted = true;  // pictures are tinted when drawn; shapes have their colour baked in
    // Dissolve: the undissolved pixels, their noise and the last dissolved texture.
    std::vector<uint32_t> Source;
    std::vector<float> Noise;
    // The factor that Dissolved was made with, -1 while there is none.
    float Factor = -1.0f;
    RasterRef Dissolved;
};

// What is kept for one TextLabel between Builds. Style holds the size asked for, not the one that
// fitted, so the comparison in EmitText does not need the fitting done again.
struct SceneWalk::TextSlot {
    bool Valid = false;
    uint64_t LastSeen = 0;
    std::string Text;
    TextStyle Style;
    int BoxW = 0, BoxH = 0;
    bool Shrink = true;
    bool Wrap = true;
    RasterRef Texture;
    float W = 0, H = 0;  // local units
    // The pill behind the text, when the label has one.
    RasterRef Pill;
    int PillW = 0, PillH = 0;
    float PillRadius = 0;
    Color PillColor;
};

SceneWalk::SceneWalk(RasterBackend& backend) : theBackend(backend)
{
    textures.reserve(512);
}

// Defined here, where ImageSlot and TextSlot are complete: the maps of unique_ptr cannot destroy
// them from the header, which only declares them.
SceneWalk::~SceneWalk() = default;

// ---- the walk ------------------------------------------------------------------------------

void SceneWalk::Build(Engine& engine, const Affine& canvasToPixels, std::vector<DrawCommand>& out,
                      AccessibleTree* accessible, PixelRect window)
{
    ++build;
    theAccessible = accessible;
    if (theAccessible) theAccessible->Begin(engine);
    out.clear();
    // Cleared together with the commands, since the two lists are read index for index.
    textures.clear();
    theOut = &out;
    // Only the count goes back to zero. The records stay allocated and are filled again by Visit.
    seenCount = 0;
    theWindow = window;
    complete = true;
    madeOne = false;
    if (budget > 0.0) began = std::chrono::steady_clock::now();
    // Both nodes are settled before the walk, which only compares addresses, and stay as the state
    // that Unchanged tests against.
    pressedNode = PressedNodeOf(engine);
    focusedNode = FocusedNodeOf(engine);
    focusColours[0] = engine.GetOverlayStyle().Primary;
    focusColours[1] = engine.GetOverlayStyle().Card;
    Walk root;
    // Both transforms start from the same mapping and part only where a pose or the pressed look
    // comes in.
    root.Full = root.Rest = canvasToPixels;
    WalkNode(engine.Root(), root);
    theOut = nullptr;
    if (theAccessible) theAccessible->End(engine);
    theAccessible = nullptr;
    built = true;
    revision = engine.TreeRevision();
    mapping = canvasToPixels;
    // Runs on every 240th Build, so a slot outlives its last use by 241 to 480 Builds. One last
    // seen in Build 10 passes the sweep at 240 and goes at 480.
    if (build % SlotLifetime == 0) Sweep();
}

// The pressed look needs a held button that wants it and a pointer still over that button's own
// node. Sliding off while holding gives null, so the button goes back to its normal look.
const Node* SceneWalk::PressedNodeOf(const Engine& engine) const
{
    if (const Button* b = engine.PressedButton(); b && b->DrawPressed) {
        const Node& n = b->GetNode();
        if (engine.HitTest(engine.Input().PointerPosition()) == &n) return &n;
    }
    return nullptr;
}

const Node* SceneWalk::FocusedNodeOf(const Engine& engine) const
{
    const Button* f = engine.FocusedButton();
    return f && f->GetNode().ActiveInHierarchy() ? &f->GetNode() : nullptr;
}

// Handles one node and then its subtree, depth first. Paint order is call order: image, text,
// children, then the focus ring, so later commands cover earlier ones.
void SceneWalk::WalkNode(const Node& node, const Walk& parent)
{
    // Inactive nodes leave no record, so Unchanged relies on the tree revision to learn that one
    // has become active.
    if (!node.ActiveInHierarchy()) return;
    Seen& seen = Visit(node);  // valid until the children are visited (their records may move it)
    Walk at;
    at.Full = parent.Full * node.LocalMatrix();
    at.Rest = parent.Rest * RestMatrix(node);
    at.Alpha = parent.Alpha * seen.Pose.Alpha;
    at.Darken = parent.Darken;
    if (&node == pressedNode) {
        // Moving the centre to the origin, scaling and moving back keeps the button centred: a
        // corner 100 units away ends up 94 away. Only Full shrinks. Rest does not, so the existing
        // textures are scaled instead of remade, and Canvas does not, so the accessible tree keeps
        // the unpressed place.
        const Vec2 c = node.RectMin() + node.Rect.Size * 0.5f;
        at.Full = at.Full * Affine::Translate(c.X, c.Y) * Affine::Scale(PressedScale, PressedScale) *
                  Affine::Translate(-c.X, -c.Y);
        at.Darken = true;
    }
    // Comes after Visit, so the pose is on record and Unchanged notices when the node fades back
    // in. It comes before Enter, so no Enter is left without its Leave.
    if (at.Alpha <= InvisibleAlpha) return;  // the whole subtree is invisible
    if (theAccessible) {
        at.Canvas = parent.Canvas * node.LocalMatrix();
        theAccessible->Enter(node, at.Canvas);
    }
    if (const Image* image = node.GetImage()) {
        // Recorded even when the image is disabled, so that Unchanged compares it too. The label
        // below is treated the same way.
        seen.Picture = image;
        seen.PictureWas = *image;
        if (image->Enabled) EmitImage(node, *image, at, seen);
    }
    if (const TextLabel* label = node.Get<TextLabel>()) {
        seen.Label = label;
        seen.LabelWas = *label;
        if (label->Enabled && !label->Text.empty()) EmitText(node, *label, at);
    }
    for (const auto& child : node.Children()) WalkNode(*child, at);
    if (&node == focusedNode) EmitFocusRing(node, at);
    if (theAccessible) theAccessible->Leave(node);
}

// ---- what the walk read --------------------------------------------------------------------

SceneWalk::Seen& SceneWalk::Visit(const Node& node)
{
    // The list grows only when this Build visits more nodes than it has records for, so a steady
    // tree allocates nothing here.
    if (seenCount == theSeen.size()) theSeen.emplace_back();
    Seen& seen = theSeen[seenCount++];
    seen.Of = &node;
    seen.Rect = node.Rect;
    // A node without an animator counts as having the default pose. Unchanged makes the same
    // substitution, so the two agree.
    seen.Pose = node.GetAnimator() ? node.GetAnimator()->Pose() : AnimPose{};
    // A reused record still points at what an earlier Build read, perhaps for another node. Null
    // tells Unchanged to skip that part, so the stale copies beside these pointers are not
    // compared.
    seen.Picture = nullptr;
    seen.Label = nullptr;
    seen.Dissolving = nullptr;
    return seen;
}

bool SceneWalk::Unchanged(const Engine& engine, const Affine& canvasToPixels, PixelRect window) const
{
    // The tree first: while its revision holds, every node recorded is still alive.
    if (!built || engine.TreeRevision() != revision || !(canvasToPixels == mapping)) return false;
    if (!(window == theWindow)) return false;
    if (PressedNodeOf(engine) != pressedNode || FocusedNodeOf(engine) != focusedNode) return false;
    if (!(engine.GetOverlayStyle().Primary == focusColours[0]) || !(engine.GetOverlayStyle().Card == focusColours[1]))
        return false;
    // Stops at seenCount, not at the end of the list: records beyond it are left from a larger,
    // earlier Build, and their nodes may no longer exist.
    for (size_t i = 0; i < seenCount; ++i) {
        const Seen& s = theSeen[i];
        const Node& n = *s.Of;
        if (!(n.Rect == s.Rect)) return false;
        if (!((n.GetAnimator() ? n.GetAnimator()->Pose() : AnimPose{}) == s.Pose)) return false;
        // The cast compares only the ImageLook part, which is all that the record copied.
        if (s.Picture && !(static_cast<const ImageLook&>(*s.Picture) == s.PictureWas)) return false;
        if (s.Label && !(static_cast<const TextLook&>(*s.Label) == s.LabelWas)) return false;
        if (s.Dissolving && (s.Dissolving->Factor != s.Factor || !(s.Dissolving->EdgeColor == s.Edge))) return false;
    }
    return true;
}

// A ring around the focused button, following the button's own shape and leaving the button as
// it is: a ring in the game's main-action colour, and inside it a thin one in its card colour, so
// that it reads on a light background and on a dark one alike.
void SceneWalk::EmitFocusRing(const Node& node, const Walk& at)
{
    struct Ring {
        float Gap, Width;  // layout units outside the button's edge: the ring's outer edge, its width
    };
    // The outer ring reaches from 14 units outside the button to 6, the inner one from 6 to 2.
    // They touch each other and leave 2 units clear around the button.
    static constexpr Ring Rings[2] = {{14.0f, 8.0f}, {6.0f, 4.0f}};
    const float rsx = ScaleX(at.Rest), rsy = ScaleY(at.Rest);
    const Image* image = node.Get<Image>();
    const bool ellipse = image && image->Shape == ImageShape::Circle;
    const float corner = image && image->Shape == ImageShape::RoundedRect ? image->CornerRadius : 0.0f;
    const int w = ToPixels(node.Rect.Size.X, rsx), h = ToPixels(node.Rect.Size.Y, rsy);
    FocusRing& made = focusRing;
    // The key is in rest pixels, so a pulsing button keeps its ring textures. These live in
    // focusRing, outside the shared cache, and are made without asking OutOfTime, so the ring
    // shows even when the budget is spent.
    if (!made.Rings[0] || made.W != w || made.H != h || made.Ellipse != ellipse || made.Corner != corner * rsy ||
        made.Colours[0] != focusColours[0] || made.Colours[1] != focusColours[1]) {
        made = {w, h, ellipse, corner * rsy, {focusColours[0], focusColours[1]}, {}};
        for (int i = 0; i < 2; ++i) {
            const Ring& r = Rings[i];
            // Each side grows by the gap and the corner radius grows with it, which keeps the ring
            // parallel to the button: at scale 1, a button 200 wide with corners of 20 gets an
            // outer ring 228 wide with corners of 34.
            const ShapeDesc desc{std::max(1, ToPixels(node.Rect.Size.X + 2 * r.Gap, rsx)),
                                 std::max(1, ToPixels(node.Rect.Size.Y + 2 * r.Gap, rsy)),
                                 ellipse,
                                 (corner + r.Gap) * rsy,
                                 Colors::Clear,
                                 r.Width * rsy,
                                 focusColours[i]};
            made.Rings[i] = theBackend.FromPixels(RasterizeShape(desc), desc.W, desc.H);
        }
    }
    const Vec2 min = node.RectMin();
    for (int i = 0; i < 2; ++i) {
        const float gap = Rings[i].Gap;
        // Uses the button's full transform, so the ring follows its pose, fade and pressed look.
        // White leaves the baked-in colours as they are.
        Emit(made.Rings[i], min.X - gap, min.Y - gap, node.Rect.Size.X + 2 * gap, node.Rect.Size.Y + 2 * gap, at,
             Colors::White, 1.0f);
    }
}

// ---- images --------------------------------------------------------------------------------

void SceneWalk::EmitImage(const Node& node, const Image& image, const Walk& at, Seen& seen)
{
    const float rsx = ScaleX(at.Rest), rsy = ScaleY(at.Rest);
    // The rect drawn: the node's, or for the backdrop the same grown to cover the window.
    Vec2 min = node.RectMin(), size = node.Rect.Size;
    float cover = 1.0f;
    if (image.FillsWindow) {
        const Vec2 centre = min + size * 0.5f;
        const Vec2 c = at.Rest.Apply(centre);
        cover = CoverScale(c, {size.X * rsx, size.Y * rsy}, theWindow);
        size = size * cover;
        min = centre - size * 0.5f;
    }
    const int rectW = ToPixels(size.X, rsx), rectH = ToPixels(size.Y, rsy);
    // A rect that rounds to no pixels in either direction draws nothing and gets no slot.
    if (rectW <= 0 || rectH <= 0) return;
    // An Image with no picture is drawn as a shape even when its Shape says Picture.
    const bool shape = image.Shape != ImageShape::Picture || image.Sprite.Empty();
    const bool outlined = image.OutlineWidth > 0.0f && image.OutlineColor.A > 0.0f;
    if (shape && image.Tint.A <= 0.0f && !outlined) return;  // an invisible tap blocker
    auto& owned = imageSlots[&image];
    if (!owned) owned = std::make_unique<ImageSlot>();
    ImageSlot& slot = *owned;
    slot.LastSeen = build;
    // Tint, radius and outline count only for shapes, which have them baked in. A picture is
    // tinted as it is drawn, so animating its colour costs no new texture.
    const bool same = slot.Valid && slot.Shape == image.Shape && slot.Sprite == image.Sprite && slot.RectW == rectW &&
                      slot.RectH == rectH && slot.Preserve == image.PreserveAspect && slot.Cover == cover &&
                      (!shape || (slot.Tint == image.Tint && slot.Radius == image.CornerRadius &&
                                  slot.OutlineWidth == image.OutlineWidth && slot.OutlineColor == image.OutlineColor));
    if (!same) {
        // Leaves before the slot is touched, so it still describes its old look, the next Build
        // finds the same difference and tries again. Until then the image is missing from the
        // frame.
        if (OutOfTime()) return;
        slot.Valid = true;
        slot.Sprite = image.Sprite;
        slot.Shape = image.Shape;
        slot.Tint = image.Tint;
        slot.Radius = image.CornerRadius;
        slot.OutlineWidth = image.OutlineWidth;
        slot.OutlineColor = image.OutlineColor;
        slot.Preserve = image.PreserveAspect;
        slot.Cover = cover;
        slot.RectW = rectW;
        slot.RectH = rectH;
        // The dissolve data belongs to the old pixels. An empty Source is what makes
        // DissolvedTexture fetch them again.
        slot.Source.clear();
        slot.Dissolved.reset();
        slot.Noise.clear();
        slot.Factor = -1.0f;
        slot.X = min.X;
        slot.Y = min.Y;
        slot.W = size.X;
        slot.H = size.Y;
        // Make and Pixels are stored in the slot and can run in later Builds, so they capture this
        // pointer, the description and the picture by value, nothing local by reference.
        RasterBackend* backend = &theBackend;
        std::string key;
        if (shape) {
            // A picture-less Image is a plain rectangle in its tint (a backdrop, a bar).
            const ShapeDesc desc{rectW,
                                 rectH,
                                 image.Shape == ImageShape::Circle,
                                 image.Shape == ImageShape::RoundedRect ? image.CornerRadius * rsy : 0.0f,
                                 image.Tint,
                                 image.OutlineWidth * rsy,
                                 image.OutlineColor};
            slot.Tinted = false;
            slot.Pixels = [desc] { return RasterizeShape(desc); };
            slot.PixelsW = desc.W;
            slot.PixelsH = desc.H;
            slot.Make = [backend, desc] { return backend->FromShape(desc); };
            key = ShapeKey(desc);
        } else {
            slot.Tinted = true;
            const std::optional<PixelSize> natural = theBackend.NaturalSize(image.Sprite);
            // Fits the whole picture into the rect and centres it. A 200 by 100 picture in a 300
            // by 300 rect has a fit of min(1.5, 3) = 1.5, so it is 300 by 150 with 75 free above
            // and below.
            if (natural && image.PreserveAspect && natural->W > 0 && natural->H > 0) {
                const float fit = std::min(size.X / natural->W, size.Y / natural->H);
                slot.W = natural->W * fit;
                slot.H = natural->H * fit;
                slot.X = min.X + (size.X - slot.W) * 0.5f;
                slot.Y = min.Y + (size.Y - slot.H) * 0.5f;
            }
            // A very flat picture can round to no pixels once fitted, so each side is at least 1.
            const int w = std::max(1, ToPixels(slot.W, rsx)), h = std::max(1, ToPixels(slot.H, rsy));
            const Picture picture = image.Sprite;
            slot.PixelsW = w;
            slot.PixelsH = h;
            if (natural) {
                slot.Make = [backend, picture, w, h] { return backend->FromPicture(picture, w, h); };
                slot.Pixels = [backend, picture, w, h] { return backend->PicturePixels(picture, w, h); };
            } else {
                slot.Make = [] { return RasterRef(); };
                slot.Pixels = [] { return std::vector<uint32_t>(); };
            }
            // Only a picture from an asset has a name to be shared by. One given as pixels keeps
            // an empty key and is made for this slot alone. The tint is not in the key, so
            // differently tinted images share a texture.
            if (!image.Sprite.Pixels)
                key = "A|" + std::to_string(w) + "x" + std::to_string(h) + "|" + image.Sprite.Asset;
        }
        // A null result is kept too: the slot counts as valid and is not tried again until the
        // look or size changes. Emit skips a null texture.
        slot.Texture = key.empty() ? slot.Make() : Cached(key, slot.Make);
    }
    RasterRef texture = slot.Texture;
    const Dissolve* dissolve = node.Get<Dissolve>();
    if (dissolve) {
        // Recorded even at factor 0, so Unchanged notices when the dissolve starts.
        seen.Dissolving = dissolve;
        seen.Factor = dissolve->Factor;
        seen.Edge = dissolve->EdgeColor;
    }
    if (dissolve && dissolve->Factor > 0.0f) {
        // At 1 nothing of the picture is left. At 0 or below, the ordinary shared texture is used
        // and no dissolve pixels are made.
        if (dissolve->Factor >= 1.0f) return;
        texture = DissolvedTexture(slot, *dissolve);
    }
    const Color mod = slot.Tinted ? image.Tint : Colors::White;
    Emit(texture, slot.X, slot.Y, slot.W, slot.H, at, mod, slot.Tinted ? image.Tint.A : 1.0f);
}

RasterRef SceneWalk::DissolvedTexture(ImageSlot& slot, const Dissolve& dissolve)
{
    const size_t count = static_cast<size_t>(slot.PixelsW) * static_cast<size_t>(slot.PixelsH);
    // The pixels and noise are fetched on the first dissolve and kept for its later steps. If the
    // count does not match the size, null goes back and nothing is drawn, as ApplyDissolve is told
    // to handle exactly count pixels.
    if (slot.Source.empty()) {
        slot.Source = slot.Pixels ? slot.Pixels() : std::vector<uint32_t>{};
        if (slot.Source.size() != count || count == 0) {
            slot.Source.clear();
            return nullptr;
        }
        slot.Noise = DissolveNoise(slot.PixelsW, slot.PixelsH);
    }
    // Steps finer than this cannot be seen; coarser ones would make the dissolve stutter.
    if (slot.Dissolved && std::fabs(slot.Factor - dissolve.Factor) < 1.0f / 256.0f) return slot.Dissolved;
    // Each step starts from the untouched Source, not from the last result, so the factor can also
    // run backwards.
    std::vector<uint32_t> out(count);
    ApplyDissolve(slot.Source.data(), out.data(), slot.Noise.data(), count, dissolve.Factor, dissolve.EdgeColor);
    // Keeps the factor really used, so slow changes add up: with 0.500 made, 0.503 reuses the
    // texture, and 0.504 is more than 1/256 away and makes a new one.
    slot.Factor = dissolve.Factor;
    slot.Dissolved = theBackend.FromPixels(out, slot.PixelsW, slot.PixelsH);
    return slot.Dissolved;
}

// ---- text ----------------------------------------------------------------------------------

void SceneWalk::EmitText(const Node& node, const TextLabel& label, const Walk& at)
{
    const float rsx = ScaleX(at.Rest), rsy = ScaleY(at.Rest);
    // Both scales are divisors further down, so they must be above zero.
    if (rsx <= 0.0f || rsy <= 0.0f || !theBackend.HasFonts()) return;
    TextStyle style;
    style.Px = std::max(1, ToPixels(label.FontSize, rsy));
    style.Bold = label.Bold;
    style.Fill = label.TextColor.WithAlpha(1.0f);  // the label's alpha is applied when drawn
    style.OutlinePx =
        label.OutlineWidth > 0.0f && label.OutlineColor.A > 0.0f ? std::max(1, ToPixels(label.OutlineWidth, rsy)) : 0;
    style.Outline = label.OutlineColor;
    style.Align = label.Align;
    style.SpacingPx = label.LetterSpacing > 0.0f ? ToPixels(label.LetterSpacing, rsx) : 0;
    const int boxW = ToPixels(node.Rect.Size.X, rsx), boxH = ToPixels(node.Rect.Size.Y, rsy);
    auto& owned = textSlots[&label];
    if (!owned) owned = std::make_unique<TextSlot>();
    TextSlot& slot = *owned;
    slot.LastSeen = build;
    const bool same = slot.Valid && slot.Text == label.Text && slot.Style == style && slot.BoxW == boxW &&
                      slot.BoxH == boxH && slot.Shrink == label.ShrinkToFit && slot.Wrap == label.WordWrap;
    if (!same) {
        if (OutOfTime()) return;
        slot.Valid = true;
        slot.Text = label.Text;
        slot.Style = style;
        slot.BoxW = boxW;
        slot.BoxH = boxH;
        slot.Shrink = label.ShrinkToFit;
        slot.Wrap = label.WordWrap;
        // Outline and spacing shrink with the size being tried: an outline of 4 at 40 px is
        // measured as 3 at 30 px. Without this, small sizes would measure too large and the text
        // would shrink more than it needs to.
        auto measure = [&](std::string_view shown, int px) {
            TextStyle probe = style;
            probe.Px = px;
            probe.OutlinePx = style.OutlinePx * px / std::max(style.Px, 1);
            probe.SpacingPx = style.SpacingPx * px / std::max(style.Px, 1);
            return theBackend.MeasureText(shown, probe);
        };
        WrappedFit fit;
        if (label.WordWrap) {
            fit = FitWrapped(label.Text, style.Px, boxW, boxH, label.ShrinkToFit, measure);
        } else {
            fit.Text = label.Text;
            fit.Px =
                FitPixelSize(style.Px, boxW, boxH, label.ShrinkToFit, [&](int px) { return measure(label.Text, px); });
        }
        TextStyle fitted = style;
        fitted.Px = fit.Px;
        if (fitted.Px != style.Px) {
            // Whole-number division could lose a thin outline, so one that was asked for stays at
            // least 1 pixel: 2 at 40 px fitted to 15 px gives 0, raised to 1.
            fitted.OutlinePx = style.OutlinePx > 0 ? std::max(1, style.OutlinePx * fitted.Px / style.Px) : 0;
            fitted.SpacingPx = style.SpacingPx * fitted.Px / style.Px;
        }
        // Built from the fitted style, so labels that end up with the same pixels share a texture
        // whatever their boxes. The free text comes last, where a bar inside it cannot be taken
        // for a separator.
        const std::string key = "T|" + std::to_string(fitted.Px) + (fitted.Bold ? "b|" : "r|") + ColorKey(fitted.Fill) +
                                "|" + std::to_string(fitted.OutlinePx) + "|" + ColorKey(fitted.Outline) + "|" +
                                std::to_string(static_cast<int>(fitted.Align)) + "|" +
                                std::to_string(fitted.SpacingPx) + "|" + fit.Text;
        // Capturing fit by reference works because Cached calls the function before it returns and
        // does not keep it.
        slot.Texture = Cached(key, [this, &fit, fitted] { return theBackend.FromText(fit.Text, fitted); });
        // Back to local units, so that Emit arrives at the texture's own size and can copy it
        // pixel for pixel: 120 pixels at scale 1.5 are 80 units.
        slot.W = slot.Texture ? slot.Texture->W() / rsx : 0.0f;
        slot.H = slot.Texture ? slot.Texture->H() / rsy : 0.0f;
    }
    if (!slot.Texture) return;
    const Vec2 min = node.RectMin();
    const Vec2 size = node.Rect.Size;
    // Centred unless the alignment says otherwise. Text wider than its rect then spills equally on
    // both sides.
    float x = min.X + (size.X - slot.W) * 0.5f;
    if (label.Align == HAlign::Left) x = min.X;
    if (label.Align == HAlign::Right) x = min.X + size.X - slot.W;
    float y = min.Y + (size.Y - slot.H) * 0.5f;  // y is up: Top puts the block at the rect's top
    if (label.VerticalAlign == VAlign::Top) y = min.Y + size.Y - slot.H;
    if (label.VerticalAlign == VAlign::Bottom) y = min.Y;
    // Emitted first, so that it lies behind the text.
    if (label.PillColor.A > 0.0f) EmitPill(node, label, slot, x, y, at);
    Emit(slot.Texture, x, y, slot.W, slot.H, at, Colors::White, label.TextColor.A);
}

void SceneWalk::EmitPill(const Node& node, const TextLabel& label, TextSlot& slot, float x, float y, const Walk& at)
{
    const float w = slot.W, h = slot.H;
    // The drawn text plus the padding, kept inside the label's rect.
    const Vec2 min = node.RectMin();
    // With text from 40 to 160, padding of 20 and a rect from 30 to 200, the pill runs from 30 to
    // 180.
    const float x0 = std::max(min.X, x - label.PillPaddingX),
                x1 = std::min(min.X + node.Rect.Size.X, x + w + label.PillPaddingX);
    const float y0 = std::max(min.Y, y - label.PillPaddingY),
                y1 = std::min(min.Y + node.Rect.Size.Y, y + h + label.PillPaddingY);
    // Text lying wholly outside the rect can leave the clipped edges crossed, and then there is no
    // pill.
    if (x1 <= x0 || y1 <= y0) return;
    const float rsx = ScaleX(at.Rest), rsy = ScaleY(at.Rest);
    const int pw = ToPixels(x1 - x0, rsx), ph = ToPixels(y1 - y0, rsy);
    if (pw <= 0 || ph <= 0) return;
    // Without a radius of its own the pill gets half its height, which makes its ends round.
    const float radius = (label.PillRadius > 0.0f ? label.PillRadius : (y1 - y0) * 0.5f) * rsy;
    if (!slot.Pill || slot.PillW != pw || slot.PillH != ph || slot.PillRadius != radius ||
        !(slot.PillColor == label.PillColor)) {
        // Only the pill is left out here; EmitText still draws the text.
        if (OutOfTime()) return;
        const ShapeDesc pill{pw, ph, false, radius, label.PillColor};
        RasterBackend* backend = &theBackend;
        slot.Pill = Cached(ShapeKey(pill), [backend, pill] { return backend->FromShape(pill); });
        slot.PillW = pw;
        slot.PillH = ph;
        slot.PillRadius = radius;
        slot.PillColor = label.PillColor;
    }
    // The pill's alpha is baked in, so the text colour's alpha does not fade it. The node's alpha
    // does, inside Emit.
    Emit(slot.Pill, x0, y0, x1 - x0, y1 - y0, at, Colors::White, 1.0f);
}

// ---- commands ------------------------------------------------------------------------------

void SceneWalk::Emit(const RasterRef& texture, float x, float y, float w, float h, const Walk& at, Color mod,
                     float alpha)
{
    if (!texture || w <= 0.0f || h <= 0.0f) return;
    const float a = std::clamp(alpha * at.Alpha, 0.0f, 1.0f);
    // Less than half a step of 255 would round to an alpha of 0, so no command is made.
    if (a < 0.5f / 255.0f) return;
    const Affine& m = at.Full;
    // The centre is mapped, not a corner, because a command turns about its centre: X and Y are
    // the corner of the rect before it is turned.
    const Vec2 centre = m.Apply({x + w * 0.5f, y + h * 0.5f});
    float dw = w * ScaleX(m), dh = h * ScaleY(m);
    float angle = std::atan2(m.B, m.A) * 180.0f / 3.14159265f;
    // Clears the rounding noise of the trigonometry, which would otherwise keep an upright picture
    // off the exact copy below.
    if (std::fabs(angle) < 0.01f) angle = 0.0f;
    DrawCommand c;
    c.TextureId = texture->Id();
    c.Handle = texture->Native();
    c.X = centre.X - dw * 0.5f;
    c.Y = centre.Y - dh * 0.5f;
    // A texture 120 wide, wanted at 120.3 around a centre of 110.4, is drawn 120 wide from X =
    // round(50.4) = 50. Fractional sizes or positions would blur it.
    if (angle == 0.0f && std::fabs(dw - texture->W()) < 0.5f && std::fabs(dh - texture->H()) < 0.5f) {
        // Shown at its own size: a whole-pixel copy, as sharp as it was rendered.
        dw = static_cast<float>(texture->W());
        dh = static_cast<float>(texture->H());
        c.X = std::round(centre.X - dw * 0.5f);
        c.Y = std::round(centre.Y - dh * 0.5f);
    }
    c.W = dw;
    c.H = dh;
    c.Angle = angle;
    // Darkens through the modulation, so it works on baked-in colours too: white goes from 255 to
    // 204. Alpha is not shaded.
    const float shade = at.Darken ? PressedShade : 1.0f;
    const Color::RGBA8 v = Color{mod.R * shade, mod.G * shade, mod.B * shade, a}.ToRGBA8();
    c.R = static_cast<uint8_t>(v.R);
    c.G = static_cast<uint8_t>(v.G);
    c.B = static_cast<uint8_t>(v.B);
    c.A = static_cast<uint8_t>(v.A);
    // Must follow the last change to the place, size and angle, which it is computed from.
    c.Bounds = ComputeBounds(c);
    theOut->push_back(c);
    // A plain pointer: the slot, the cache or focusRing keeps the texture alive. A slot drawn in
    // this Build has just been marked as seen, so the Sweep at the end does not drop it.
    textures.push_back(texture.get());
}

// ---- caches --------------------------------------------------------------------------------

bool SceneWalk::OutOfTime()
{
    if (budget <= 0.0) return false;
    // Once refused, the rest of the Build is refused too, without reading the clock again.
    if (!complete) return true;
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - began;
    // The test comes before the work, so the last texture can overrun. With a budget of 4 ms and
    // textures of 3 ms, requests at 0 and 3 ms pass and the one at 6 ms is refused. The first
    // request passes whatever the time, so repeated Builds make progress.
    if (madeOne && spent.count() > budget) {
        complete = false;
        return true;
    }
    madeOne = true;
    return false;
}

// The key must name everything the result of make depends on, as a hit returns the stored texture
// without calling it.
RasterRef SceneWalk::Cached(const std::string& key, const std::function<RasterRef()>& make)
{
    if (auto it = cache.find(key); it != cache.end()) {
        it->second.LastUse = build;
        return it->second.Texture;
    }
    RasterRef texture = make();
    // A failed make is not stored, so the next request for this key tries again.
    if (texture) cache.emplace(key, CacheEntry{texture, build});
    return texture;
}

void SceneWalk::Sweep()
{
    // Slots go before the cache is looked at: dropping them releases their textures, which can
    // then be removed in the same sweep.
    std::erase_if(imageSlots, [this](const auto& kv) { return kv.second->LastSeen + SlotLifetime < build; });
    std::erase_if(textSlots, [this](const auto& kv) { return kv.second->LastSeen + SlotLifetime < build; });
    std::erase_if(cache, [this](const auto& kv) {
        // A count of 1 means that only the cache still holds the texture. The age alone would not
        // do, because LastUse moves only when Cached is asked, not on each frame in which a slot
        // shows the texture.
        return kv.second.Texture.use_count() == 1 && kv.second.LastUse + CacheLifetime < build;
    });
}

}  // namespace engine
