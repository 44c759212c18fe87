// Sections: the walk | images | text | commands | painting | caches
#include "platform/desktop/sdl/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Animator.h"
#include "platform/Log.h"
#include "platform/render/DissolveMask.h"
#include "platform/render/ShapeRaster.h"

namespace engine {

namespace {
constexpr SDL_Color BarColor{24, 18, 32, 255};        // around the canvas when the window is wider or taller
constexpr SDL_Color CanvasColor{250, 247, 252, 255};  // under the scene's own background
constexpr float PressedScale = 0.94f;
constexpr float PressedShade = 0.8f;
constexpr uint64_t SlotLifetime = 240;   // builds a node may go unseen before its slot goes
constexpr uint64_t CacheLifetime = 600;  // builds an unused texture is kept

float ScaleX(const Affine& m)
{
    return std::hypot(m.A, m.B);
}
float ScaleY(const Affine& m)
{
    return std::hypot(m.C, m.D);
}
int ToPixels(float units, float scale)
{
    return static_cast<int>(std::lround(units * scale));
}

// The node's transform without its animator pose: the size things are rasterised at, so a
// bounce or a pulse scales a texture instead of re-rendering it every frame.
Affine RestMatrix(const Node& node)
{
    Vec2 anchor{0.0f, 0.0f};
    if (const Node* p = node.Parent()) {
        const Vec2 min = p->RectMin();
        anchor = {min.X + node.Rect.Anchor.X * p->Rect.Size.X, min.Y + node.Rect.Anchor.Y * p->Rect.Size.Y};
    }
    return Affine::Translate(anchor.X + node.Rect.Position.X, anchor.Y + node.Rect.Position.Y) *
           Affine::Rotate(node.Rect.Rotation) * Affine::Scale(node.Rect.Scale.X, node.Rect.Scale.Y);
}

std::string ColorKey(Color c)
{
    const Color::RGBA8 v = c.ToRGBA8();
    return std::to_string(v.R) + "," + std::to_string(v.G) + "," + std::to_string(v.B) + "," + std::to_string(v.A);
}

SurfacePtr SurfaceFromWords(const std::vector<uint32_t>& words, int w, int h)
{
    if (words.empty()) return nullptr;
    SurfacePtr s = MakeSurface(w, h);
    if (!s) return nullptr;
    SDL_LockSurface(s.get());
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch),
                    words.data() + static_cast<size_t>(y) * static_cast<size_t>(w), static_cast<size_t>(w) * 4);
    SDL_UnlockSurface(s.get());
    return s;
}
}  // namespace

struct SceneRenderer::Walk {
    Affine Full;  // local units to window pixels, poses and the pressed look included
    Affine Rest;  // the same without animator poses
    float Alpha = 1.0f;
    bool Darken = false;
};

struct SceneRenderer::ImageSlot {
    bool Valid = false;
    uint64_t LastSeen = 0;
    // What the texture was made from.
    Picture Sprite;
    ImageShape Shape = ImageShape::Picture;
    Color Tint;
    float Radius = 0, OutlineWidth = 0;
    Color OutlineColor;
    bool Preserve = true;
    int RectW = 0, RectH = 0;  // the rect in rest pixels
    // The result: a texture and where it sits in the node's local units.
    std::function<SurfacePtr()> Make;
    TextureRef Texture;
    float X = 0, Y = 0, W = 0, H = 0;
    bool Tinted = true;  // pictures are tinted when drawn; shapes have their colour baked in
    // Dissolve: the undissolved pixels, their noise and the last dissolved texture.
    SurfacePtr Source;
    std::vector<float> Noise;
    float Factor = -1.0f;
    TextureRef Dissolved;
};

struct SceneRenderer::TextSlot {
    bool Valid = false;
    uint64_t LastSeen = 0;
    std::string Text;
    TextStyle Style;
    int BoxW = 0, BoxH = 0;
    bool Shrink = true;
    bool Wrap = true;
    TextureRef Texture;
    float W = 0, H = 0;  // local units
    // The pill behind the text, when the label has one.
    TextureRef Pill;
    int PillW = 0, PillH = 0;
    float PillRadius = 0;
    Color PillColor;
};

SceneRenderer::SceneRenderer(GameWindow& window, std::filesystem::path assetsFolder,
                             std::optional<std::filesystem::path> cacheFolder)
    : window_(window),
      fonts_(cacheFolder ? std::optional<std::filesystem::path>(*cacheFolder / "fonts") : std::nullopt),
      pictures_(std::move(assetsFolder))
{
    if (cacheFolder) pictures_.UseCache(*cacheFolder / "pictures");
    current_.reserve(512);
    previous_.reserve(512);
}

SceneRenderer::~SceneRenderer()
{
    // Textures go before the renderer that made them (the window outlives this).
    imageSlots_.clear();
    textSlots_.clear();
    cache_.clear();
    if (canvas_) SDL_DestroyTexture(canvas_);
}

// ---- the walk ------------------------------------------------------------------------------

bool SceneRenderer::Draw(Engine& engine)
{
    ++stats_.Frames;
    if (window_.Refresh()) fullRedraw_ = true;
    if (!EnsureCanvas()) return false;
    BuildFrame(engine);
    if (build_ % SlotLifetime == 0) Sweep();
    const PixelRect screen{0, 0, canvasW_, canvasH_};
    if (fullRedraw_) {
        dirty_.assign(1, screen);
    } else {
        DiffFrames(previous_, current_, screen, dirty_);
    }
    if (dirty_.empty()) return false;
    Paint(dirty_);
    stats_.FullRedraws += fullRedraw_ ? 1 : 0;
    fullRedraw_ = false;
    ++stats_.Presented;
    std::swap(previous_, current_);
    return true;
}

void SceneRenderer::BuildFrame(Engine& engine)
{
    ++build_;
    current_.clear();
    pressedNode_ = nullptr;
    if (const Button* b = engine.PressedButton(); b && b->DrawPressed) {
        const Node& n = b->GetNode();
        if (engine.HitTest(engine.Input().PointerPosition()) == &n) pressedNode_ = &n;
    }
    focusedNode_ = nullptr;
    if (const Button* f = engine.FocusedButton(); f && f->GetNode().ActiveInHierarchy()) focusedNode_ = &f->GetNode();
    Walk root;
    root.Full = root.Rest = window_.Box().CanvasToPixels();
    WalkNode(engine.Root(), root);
}

void SceneRenderer::WalkNode(const Node& node, const Walk& parent)
{
    if (!node.ActiveInHierarchy()) return;
    Walk at;
    at.Full = parent.Full * node.LocalMatrix();
    at.Rest = parent.Rest * RestMatrix(node);
    at.Alpha = parent.Alpha * (node.GetAnimator() ? node.GetAnimator()->Pose().Alpha : 1.0f);
    at.Darken = parent.Darken;
    if (&node == pressedNode_) {
        const Vec2 c = node.RectMin() + node.Rect.Size * 0.5f;
        at.Full = at.Full * Affine::Translate(c.X, c.Y) * Affine::Scale(PressedScale, PressedScale) *
                  Affine::Translate(-c.X, -c.Y);
        at.Darken = true;
    }
    if (at.Alpha <= 0.002f) return;  // the whole subtree is invisible
    if (const Image* image = node.Get<Image>(); image && image->Enabled) EmitImage(node, *image, at);
    if (const TextLabel* label = node.Get<TextLabel>(); label && label->Enabled && !label->Text.empty())
        EmitText(node, *label, at);
    for (const auto& child : node.Children()) WalkNode(*child, at);
    if (&node == focusedNode_) EmitFocusRing(node, at);
}

// A ring around the focused button, following the button's own shape and leaving the button as
// it is: an accent ring, and inside it a thin light one, so that it reads on a light background
// and on the dark theme's plum alike.
void SceneRenderer::EmitFocusRing(const Node& node, const Walk& at)
{
    struct Ring {
        float Gap, Width;  // layout units outside the button's edge: the ring's outer edge, its width
        Color Colour;
    };
    static constexpr Ring Rings[2] = {{14.0f, 8.0f, Color::FromRGBA8(204, 66, 20)},
                                      {6.0f, 4.0f, Color::FromRGBA8(255, 253, 248)}};
    const float rsx = ScaleX(at.Rest), rsy = ScaleY(at.Rest);
    const Image* image = node.Get<Image>();
    const bool ellipse = image && image->Shape == ImageShape::Circle;
    const float corner = image && image->Shape == ImageShape::RoundedRect ? image->CornerRadius : 0.0f;
    const int w = ToPixels(node.Rect.Size.X, rsx), h = ToPixels(node.Rect.Size.Y, rsy);
    FocusRing& made = focusRing_;
    if (!made.Rings[0] || made.W != w || made.H != h || made.Ellipse != ellipse || made.Corner != corner * rsy) {
        made = {w, h, ellipse, corner * rsy, {}};
        for (int i = 0; i < 2; ++i) {
            const Ring& r = Rings[i];
            const ShapeSpec spec{std::max(1, ToPixels(node.Rect.Size.X + 2 * r.Gap, rsx)),
                                 std::max(1, ToPixels(node.Rect.Size.Y + 2 * r.Gap, rsy)),
                                 ellipse,
                                 (corner + r.Gap) * rsy,
                                 Colors::Clear,
                                 r.Width * rsy,
                                 r.Colour};
            made.Rings[i] =
                Texture::FromSurface(window_.Renderer(), SurfaceFromWords(RasterizeShape(spec), spec.W, spec.H).get());
        }
    }
    const Vec2 min = node.RectMin();
    for (int i = 0; i < 2; ++i) {
        const float gap = Rings[i].Gap;
        Emit(made.Rings[i], min.X - gap, min.Y - gap, node.Rect.Size.X + 2 * gap, node.Rect.Size.Y + 2 * gap, at,
             Colors::White, 1.0f);
    }
}

// ---- images --------------------------------------------------------------------------------

void SceneRenderer::EmitImage(const Node& node, const Image& image, const Walk& at)
{
    const float rsx = ScaleX(at.Rest), rsy = ScaleY(at.Rest);
    const int rectW = ToPixels(node.Rect.Size.X, rsx), rectH = ToPixels(node.Rect.Size.Y, rsy);
    if (rectW <= 0 || rectH <= 0) return;
    const bool shape = image.Shape != ImageShape::Picture || image.Sprite.Empty();
    const bool outlined = image.OutlineWidth > 0.0f && image.OutlineColor.A > 0.0f;
    if (shape && image.Tint.A <= 0.0f && !outlined) return;  // an invisible tap blocker
    auto& owned = imageSlots_[&image];
    if (!owned) owned = std::make_unique<ImageSlot>();
    ImageSlot& slot = *owned;
    slot.LastSeen = build_;
    const bool same = slot.Valid && slot.Shape == image.Shape && slot.Sprite == image.Sprite && slot.RectW == rectW &&
                      slot.RectH == rectH && slot.Preserve == image.PreserveAspect &&
                      (!shape || (slot.Tint == image.Tint && slot.Radius == image.CornerRadius &&
                                  slot.OutlineWidth == image.OutlineWidth && slot.OutlineColor == image.OutlineColor));
    if (!same) {
        slot.Valid = true;
        slot.Sprite = image.Sprite;
        slot.Shape = image.Shape;
        slot.Tint = image.Tint;
        slot.Radius = image.CornerRadius;
        slot.OutlineWidth = image.OutlineWidth;
        slot.OutlineColor = image.OutlineColor;
        slot.Preserve = image.PreserveAspect;
        slot.RectW = rectW;
        slot.RectH = rectH;
        slot.Source.reset();
        slot.Dissolved.reset();
        slot.Noise.clear();
        slot.Factor = -1.0f;
        const Vec2 min = node.RectMin();
        slot.X = min.X;
        slot.Y = min.Y;
        slot.W = node.Rect.Size.X;
        slot.H = node.Rect.Size.Y;
        std::string key;
        if (shape) {
            // A picture-less Image is a plain rectangle in its tint (a backdrop, a bar).
            ShapeSpec shapeSpec{rectW,
                                rectH,
                                image.Shape == ImageShape::Circle,
                                image.Shape == ImageShape::RoundedRect ? image.CornerRadius * rsy : 0.0f,
                                image.Tint,
                                image.OutlineWidth * rsy,
                                image.OutlineColor};
            slot.Tinted = false;
            slot.Make = [shapeSpec] { return SurfaceFromWords(RasterizeShape(shapeSpec), shapeSpec.W, shapeSpec.H); };
            key = "S|" + std::to_string(shapeSpec.W) + "x" + std::to_string(shapeSpec.H) + "|" +
                  (shapeSpec.Ellipse ? "e" : "r") + std::to_string(shapeSpec.Radius) + "|" + ColorKey(shapeSpec.Fill) +
                  "|" + std::to_string(shapeSpec.Outline) + "|" + ColorKey(shapeSpec.OutlineColor);
        } else {
            slot.Tinted = true;
            const std::optional<PictureSize> natural = pictures_.NaturalSize(image.Sprite);
            if (natural && image.PreserveAspect) {
                const float fit = std::min(node.Rect.Size.X / natural->W, node.Rect.Size.Y / natural->H);
                slot.W = natural->W * fit;
                slot.H = natural->H * fit;
                slot.X = min.X + (node.Rect.Size.X - slot.W) * 0.5f;
                slot.Y = min.Y + (node.Rect.Size.Y - slot.H) * 0.5f;
            }
            const int w = std::max(1, ToPixels(slot.W, rsx)), h = std::max(1, ToPixels(slot.H, rsy));
            PictureLoader* loader = &pictures_;
            Picture picture = image.Sprite;
            slot.Make =
                natural ? std::function<SurfacePtr()>([loader, picture, w, h] { return loader->Load(picture, w, h); })
                        : std::function<SurfacePtr()>([] { return SurfacePtr(); });
            if (!image.Sprite.Pixels)
                key = "A|" + std::to_string(w) + "x" + std::to_string(h) + "|" + image.Sprite.Asset;
        }
        if (key.empty()) {
            SurfacePtr s = slot.Make();
            slot.Texture = Texture::FromSurface(window_.Renderer(), s.get());
        } else {
            slot.Texture = Cached(key, slot.Make);
        }
    }
    TextureRef texture = slot.Texture;
    if (const Dissolve* dissolve = node.Get<Dissolve>(); dissolve && dissolve->Factor > 0.0f) {
        if (dissolve->Factor >= 1.0f) return;
        texture = DissolvedTexture(slot, *dissolve, slot.Make);
    }
    const Color mod = slot.Tinted ? image.Tint : Colors::White;
    Emit(texture, slot.X, slot.Y, slot.W, slot.H, at, mod, slot.Tinted ? image.Tint.A : 1.0f);
}

TextureRef SceneRenderer::DissolvedTexture(ImageSlot& slot, const Dissolve& dissolve,
                                           const std::function<SurfacePtr()>& make)
{
    if (!slot.Source) {
        slot.Source = make();
        if (!slot.Source) return nullptr;
        slot.Noise = DissolveNoise(slot.Source->w, slot.Source->h);
    }
    // Steps finer than this cannot be seen; coarser ones would make the dissolve stutter.
    if (slot.Dissolved && std::fabs(slot.Factor - dissolve.Factor) < 1.0f / 256.0f) return slot.Dissolved;
    const int w = slot.Source->w, h = slot.Source->h;
    SurfacePtr out = MakeSurface(w, h);
    if (!out) return nullptr;
    SDL_LockSurface(slot.Source.get());
    SDL_LockSurface(out.get());
    for (int y = 0; y < h; ++y) {
        const auto* src =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(slot.Source->pixels) +
                                              static_cast<size_t>(y) * static_cast<size_t>(slot.Source->pitch));
        auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) +
                                                static_cast<size_t>(y) * static_cast<size_t>(out->pitch));
        ApplyDissolve(src, dst, slot.Noise.data() + static_cast<size_t>(y) * static_cast<size_t>(w),
                      static_cast<size_t>(w), dissolve.Factor, dissolve.EdgeColor);
    }
    SDL_UnlockSurface(out.get());
    SDL_UnlockSurface(slot.Source.get());
    slot.Factor = dissolve.Factor;
    slot.Dissolved = Texture::FromSurface(window_.Renderer(), out.get());
    return slot.Dissolved;
}

// ---- text ----------------------------------------------------------------------------------

void SceneRenderer::EmitText(const Node& node, const TextLabel& label, const Walk& at)
{
    const float rsx = ScaleX(at.Rest), rsy = ScaleY(at.Rest);
    if (rsx <= 0.0f || rsy <= 0.0f || !fonts_.Available()) return;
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
    auto& owned = textSlots_[&label];
    if (!owned) owned = std::make_unique<TextSlot>();
    TextSlot& slot = *owned;
    slot.LastSeen = build_;
    const TextStyle& s = slot.Style;
    const bool same = slot.Valid && slot.Text == label.Text && s.Px == style.Px && s.Bold == style.Bold &&
                      s.Fill == style.Fill && s.OutlinePx == style.OutlinePx && s.Outline == style.Outline &&
                      s.Align == style.Align && s.SpacingPx == style.SpacingPx && slot.BoxW == boxW &&
                      slot.BoxH == boxH && slot.Shrink == label.ShrinkToFit && slot.Wrap == label.WordWrap;
    if (!same) {
        slot.Valid = true;
        slot.Text = label.Text;
        slot.Style = style;
        slot.BoxW = boxW;
        slot.BoxH = boxH;
        slot.Shrink = label.ShrinkToFit;
        TextStyle fitted = style;
        auto measure = [&](std::string_view shown, int px) {
            TextStyle probe = style;
            probe.Px = px;
            probe.OutlinePx = style.OutlinePx * px / std::max(style.Px, 1);
            probe.SpacingPx = style.SpacingPx * px / std::max(style.Px, 1);
            return fonts_.Measure(shown, probe);
        };
        WrappedFit fit;
        if (label.WordWrap) {
            fit = FitWrapped(label.Text, style.Px, boxW, boxH, label.ShrinkToFit, measure);
        } else {
            fit.Text = label.Text;
            fit.Px =
                FitPixelSize(style.Px, boxW, boxH, label.ShrinkToFit, [&](int px) { return measure(label.Text, px); });
        }
        fitted.Px = fit.Px;
        const std::string& text = fit.Text;
        if (fitted.Px != style.Px) {
            fitted.OutlinePx = style.OutlinePx > 0 ? std::max(1, style.OutlinePx * fitted.Px / style.Px) : 0;
            fitted.SpacingPx = style.SpacingPx * fitted.Px / style.Px;
        }
        const std::string key = "T|" + std::to_string(fitted.Px) + (fitted.Bold ? "b|" : "r|") + ColorKey(fitted.Fill) +
                                "|" + std::to_string(fitted.OutlinePx) + "|" + ColorKey(fitted.Outline) + "|" +
                                std::to_string(static_cast<int>(fitted.Align)) + "|" +
                                std::to_string(fitted.SpacingPx) + "|" + text;
        slot.Texture = Cached(key, [this, &text, fitted] { return fonts_.Render(text, fitted); });
        slot.Wrap = label.WordWrap;
        slot.W = slot.Texture ? slot.Texture->W() / rsx : 0.0f;
        slot.H = slot.Texture ? slot.Texture->H() / rsy : 0.0f;
    }
    if (!slot.Texture) return;
    const Vec2 min = node.RectMin();
    const Vec2 size = node.Rect.Size;
    float x = min.X + (size.X - slot.W) * 0.5f;
    if (label.Align == HAlign::Left) x = min.X;
    if (label.Align == HAlign::Right) x = min.X + size.X - slot.W;
    float y = min.Y + (size.Y - slot.H) * 0.5f;  // y is up: Top puts the block at the rect's top
    if (label.VerticalAlign == VAlign::Top) y = min.Y + size.Y - slot.H;
    if (label.VerticalAlign == VAlign::Bottom) y = min.Y;
    if (label.PillColor.A > 0.0f) EmitPill(node, label, slot, x, y, at);
    Emit(slot.Texture, x, y, slot.W, slot.H, at, Colors::White, label.TextColor.A);
}

void SceneRenderer::EmitPill(const Node& node, const TextLabel& label, TextSlot& slot, float x, float y, const Walk& at)
{
    const float w = slot.W, h = slot.H;
    // The drawn text plus the padding, kept inside the label's rect.
    const Vec2 min = node.RectMin();
    const float x0 = std::max(min.X, x - label.PillPaddingX),
                x1 = std::min(min.X + node.Rect.Size.X, x + w + label.PillPaddingX);
    const float y0 = std::max(min.Y, y - label.PillPaddingY),
                y1 = std::min(min.Y + node.Rect.Size.Y, y + h + label.PillPaddingY);
    if (x1 <= x0 || y1 <= y0) return;
    const float rsx = ScaleX(at.Rest), rsy = ScaleY(at.Rest);
    const int pw = ToPixels(x1 - x0, rsx), ph = ToPixels(y1 - y0, rsy);
    if (pw <= 0 || ph <= 0) return;
    const float radius = (label.PillRadius > 0.0f ? label.PillRadius : (y1 - y0) * 0.5f) * rsy;
    if (!slot.Pill || slot.PillW != pw || slot.PillH != ph || slot.PillRadius != radius ||
        !(slot.PillColor == label.PillColor)) {
        const ShapeSpec shapeSpec{pw, ph, false, radius, label.PillColor};
        const std::string key = "S|" + std::to_string(pw) + "x" + std::to_string(ph) + "|r" + std::to_string(radius) +
                                "|" + ColorKey(label.PillColor) + "|0|" + ColorKey(Colors::Clear);
        slot.Pill =
            Cached(key, [shapeSpec] { return SurfaceFromWords(RasterizeShape(shapeSpec), shapeSpec.W, shapeSpec.H); });
        slot.PillW = pw;
        slot.PillH = ph;
        slot.PillRadius = radius;
        slot.PillColor = label.PillColor;
    }
    Emit(slot.Pill, x0, y0, x1 - x0, y1 - y0, at, Colors::White, 1.0f);
}

// ---- commands ------------------------------------------------------------------------------

void SceneRenderer::Emit(const TextureRef& texture, float x, float y, float w, float h, const Walk& at, Color mod,
                         float alpha)
{
    if (!texture || w <= 0.0f || h <= 0.0f) return;
    const float a = std::clamp(alpha * at.Alpha, 0.0f, 1.0f);
    if (a < 0.5f / 255.0f) return;
    const Affine& m = at.Full;
    const Vec2 centre = m.Apply({x + w * 0.5f, y + h * 0.5f});
    float dw = w * ScaleX(m), dh = h * ScaleY(m);
    float angle = std::atan2(m.B, m.A) * 180.0f / 3.14159265f;
    if (std::fabs(angle) < 0.01f) angle = 0.0f;
    DrawCommand c;
    c.TextureId = texture->Id();
    c.Handle = texture->Handle();
    c.X = centre.X - dw * 0.5f;
    c.Y = centre.Y - dh * 0.5f;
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
    const float shade = at.Darken ? PressedShade : 1.0f;
    const Color::RGBA8 v = Color{mod.R * shade, mod.G * shade, mod.B * shade, a}.ToRGBA8();
    c.R = static_cast<uint8_t>(v.R);
    c.G = static_cast<uint8_t>(v.G);
    c.B = static_cast<uint8_t>(v.B);
    c.A = static_cast<uint8_t>(v.A);
    c.Bounds = ComputeBounds(c);
    current_.push_back(c);
}

// ---- painting ------------------------------------------------------------------------------

bool SceneRenderer::EnsureCanvas()
{
    const Letterbox& box = window_.Box();
    if (box.PixelsW() <= 0 || box.PixelsH() <= 0) return false;
    if (window_.IsSoftware()) {
        // The software renderer draws into the window's own framebuffer, which keeps its pixels
        // from frame to frame: that is the canvas, and no copy of it is needed.
        if (canvasW_ != box.PixelsW() || canvasH_ != box.PixelsH()) fullRedraw_ = true;
        canvasW_ = box.PixelsW();
        canvasH_ = box.PixelsH();
        return true;
    }
    if (canvas_ && canvasW_ == box.PixelsW() && canvasH_ == box.PixelsH()) return true;
    if (canvas_) SDL_DestroyTexture(canvas_);
    canvas_ = SDL_CreateTexture(window_.Renderer(), CanvasPixelFormat, SDL_TEXTUREACCESS_TARGET, box.PixelsW(),
                                box.PixelsH());
    if (!canvas_) {
        Log::Error(std::string("The canvas cannot be made: ") + SDL_GetError());
        canvasW_ = canvasH_ = 0;
        return false;
    }
    canvasW_ = box.PixelsW();
    canvasH_ = box.PixelsH();
    fullRedraw_ = true;
    return true;
}

void SceneRenderer::Paint(const std::vector<PixelRect>& rects)
{
    SDL_Renderer* r = window_.Renderer();
    const PixelRect viewport = window_.Box().Viewport();
    if (canvas_) SDL_SetRenderTarget(r, canvas_);
    stats_.LastPaintedPixels = 0;
    for (const PixelRect& rect : rects) {
        stats_.LastPaintedPixels += int64_t(rect.W) * rect.H;
        const SDL_Rect clip{rect.X, rect.Y, rect.W, rect.H};
        SDL_RenderSetClipRect(r, &clip);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, BarColor.r, BarColor.g, BarColor.b, BarColor.a);
        SDL_RenderFillRect(r, &clip);
        const PixelRect inside = Intersection(rect, viewport);
        if (!inside.Empty()) {
            const SDL_Rect fill{inside.X, inside.Y, inside.W, inside.H};
            SDL_SetRenderDrawColor(r, CanvasColor.r, CanvasColor.g, CanvasColor.b, CanvasColor.a);
            SDL_RenderFillRect(r, &fill);
        }
        for (const DrawCommand& c : current_) {
            if (!Intersects(c.Bounds, rect)) continue;
            SDL_Texture* texture = static_cast<SDL_Texture*>(c.Handle);  // set by Emit from a TextureRef
            SDL_SetTextureColorMod(texture, c.R, c.G, c.B);
            SDL_SetTextureAlphaMod(texture, c.A);
            const SDL_Rect src{c.Source.X, c.Source.Y, c.Source.W, c.Source.H};
            const SDL_FRect dst{c.X, c.Y, c.W, c.H};
            const SDL_Rect* from = c.Source.Empty() ? nullptr : &src;
            if (c.Angle == 0.0f)
                SDL_RenderCopyF(r, texture, from, &dst);
            else
                SDL_RenderCopyExF(r, texture, from, &dst, c.Angle, nullptr, SDL_FLIP_NONE);
        }
    }
    SDL_RenderSetClipRect(r, nullptr);
    if (!canvas_) {
        // Straight into the framebuffer: only the rectangles that changed go to the screen.
        SDL_RenderFlush(r);
        updated_.clear();
        for (const PixelRect& rect : rects) updated_.push_back({rect.X, rect.Y, rect.W, rect.H});
        if (SDL_UpdateWindowSurfaceRects(window_.Handle(), updated_.data(), static_cast<int>(updated_.size())) != 0)
            SDL_RenderPresent(r);
        return;
    }
    SDL_SetRenderTarget(r, nullptr);
    SDL_RenderCopy(r, canvas_, nullptr, nullptr);
    SDL_RenderPresent(r);
}

// ---- caches --------------------------------------------------------------------------------

TextureRef SceneRenderer::Cached(const std::string& key, const std::function<SurfacePtr()>& make)
{
    if (auto it = cache_.find(key); it != cache_.end()) {
        it->second.LastUse = build_;
        return it->second.Texture;
    }
    SurfacePtr surface = make();
    TextureRef texture = Texture::FromSurface(window_.Renderer(), surface.get());
    if (texture) cache_.emplace(key, CacheEntry{texture, build_});
    return texture;
}

void SceneRenderer::Sweep()
{
    std::erase_if(imageSlots_, [this](const auto& kv) { return kv.second->LastSeen + SlotLifetime < build_; });
    std::erase_if(textSlots_, [this](const auto& kv) { return kv.second->LastSeen + SlotLifetime < build_; });
    std::erase_if(cache_, [this](const auto& kv) {
        return kv.second.Texture.use_count() == 1 && kv.second.LastUse + CacheLifetime < build_;
    });
}

size_t SceneRenderer::CachedTextures() const
{
    return cache_.size();
}

}  // namespace engine
