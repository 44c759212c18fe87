// SceneWalk: turns the engine's tree into one frame's display list, for any front end. The
// front end gives the pixels (RasterBackend.h) and paints the list; this decides what is drawn,
// where, in which order and at which pixel size.
//
// Every node active in the hierarchy is drawn, parent before children, children in order: its
// Image (a picture, or a rounded rectangle or circle in its tint), then its TextLabel. Animator
// poses move, turn and scale a node and its subtree; their alpha multiplies down the subtree. A
// button held under the pointer draws its subtree darker and slightly smaller; the keyboard
// focus gets a ring in the accent colour. A Dissolve eats its node's picture away.
//
// Nothing is rasterised twice: each picture, shape and text is turned into a texture at the
// exact pixel size it is shown at (so it stays sharp on any screen) and kept while it is used.
// A pose (a bounce, a pulse) scales a texture instead of rendering it again.
//
// The same walk can fill the frame's accessible tree (AccessibleTree.h): every node it draws is
// passed through it, so what a screen reader is told is exactly what is on screen.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/render/AccessibleTree.h"
#include "platform/render/DisplayList.h"
#include "platform/render/RasterBackend.h"

namespace engine {

class SceneWalk {
public:
    explicit SceneWalk(RasterBackend& backend);
    ~SceneWalk();
    SceneWalk(const SceneWalk&) = delete;
    SceneWalk& operator=(const SceneWalk&) = delete;

    // This frame's commands in paint order, canvas units mapped to pixels by `canvasToPixels`.
    // Each command's TextureId is its texture's Id(); Textures() holds them, index for index.
    // With `accessible`, also this frame's accessible tree (Begin, Enter and Leave, End).
    // `window` is the whole drawable in pixels, which an Image that FillsWindow covers; empty, such
    // an image is drawn in its rect as any other.
    void Build(Engine& engine, const Affine& canvasToPixels, std::vector<DrawCommand>& out,
               AccessibleTree* accessible = nullptr, PixelRect window = {});
    // True when a Build now would make the same commands as the last one, told without walking
    // the tree or making anything: the same nodes are live and active (Engine::TreeRevision),
    // each node the last Build visited has the rect, pose, image, label and dissolve it read
    // then, and the pressed and focused buttons, the focus ring's colours, the pixel mapping and
    // the window are as they were. False before the first Build. A still screen's wake costs
    // this, not a Build (SceneRenderer::Draw). It says nothing of an accessible tree (a button's
    // state is not watched): a Build that fills one is never skipped for it.
    bool Unchanged(const Engine& engine, const Affine& canvasToPixels, PixelRect window = {}) const;
    const std::vector<RasterTexture*>& Textures() const { return textures; }
    size_t CachedTextures() const { return cache.size(); }
    // For a start spread over frames: a Build makes new textures only for about `seconds` from
    // its start (always one at least), leaves out what it has not made and is incomplete; a
    // later Build makes more. 0, the default, makes all. Complete() tells the last Build's.
    void SetTextureBudget(double seconds) { budget = seconds; }
    bool Complete() const { return complete; }

    static constexpr float PressedScale = 0.94f;
    static constexpr float PressedShade = 0.8f;

private:
    struct Walk;
    struct ImageSlot;
    struct TextSlot;
    // What one visit of a node read (Unchanged compares it with the node as it is now).
    struct Seen {
        const Node* Of = nullptr;
        RectTransform Rect;
        AnimPose Pose;
        const Image* Picture = nullptr;  // null: no image, or not read (an invisible subtree)
        ImageLook PictureWas;
        const TextLabel* Label = nullptr;
        TextLook LabelWas;
        const Dissolve* Dissolving = nullptr;
        float Factor = 0.0f;
        Color Edge;
    };
    Seen& Visit(const Node& node);  // the next record of this Build, filled with the node's own
    const Node* PressedNodeOf(const Engine& engine) const;
    const Node* FocusedNodeOf(const Engine& engine) const;
    void WalkNode(const Node& node, const Walk& parent);
    void EmitImage(const Node& node, const Image& image, const Walk& at, Seen& seen);
    void EmitText(const Node& node, const TextLabel& label, const Walk& at);
    void EmitFocusRing(const Node& node, const Walk& at);
    void EmitPill(const Node& node, const TextLabel& label, TextSlot& slot, float x, float y, const Walk& at);
    void Emit(const RasterRef& texture, float x, float y, float w, float h, const Walk& at, Color mod, float alpha);
    RasterRef Cached(const std::string& key, const std::function<RasterRef()>& make);
    bool OutOfTime();  // before a new texture: true (and the Build incomplete) once the budget is spent
    RasterRef DissolvedTexture(ImageSlot& slot, const Dissolve& dissolve);
    void Sweep();

    RasterBackend& theBackend;
    std::vector<DrawCommand>* theOut = nullptr;  // the list being built
    AccessibleTree* theAccessible = nullptr;     // the tree being built alongside, or null
    PixelRect theWindow;                         // the build's drawable, for a backdrop
    double budget = 0.0;                         // seconds of texture making a Build, 0: no limit
    std::chrono::steady_clock::time_point began;
    bool madeOne = false;  // this Build has made a texture (so each one moves the start on)
    bool complete = true;
    std::vector<RasterTexture*> textures;
    uint64_t build = 0;
    struct CacheEntry {
        RasterRef Texture;
        uint64_t LastUse = 0;
    };
    std::unordered_map<std::string, CacheEntry> cache;
    std::unordered_map<const Image*, std::unique_ptr<ImageSlot>> imageSlots;
    std::unordered_map<const TextLabel*, std::unique_ptr<TextSlot>> textSlots;
    std::vector<Seen> theSeen;  // the last Build's visits, in walk order (records reused)
    size_t seenCount = 0;
    bool built = false;
    uint64_t revision = 0;              // the engine's TreeRevision at the last Build
    Affine mapping;                     // its canvasToPixels
    const Node* pressedNode = nullptr;  // this frame's held button, drawn pressed
    const Node* focusedNode = nullptr;  // the keyboard focus, drawn with a ring
    struct FocusRing {                  // the ring's last textures: a still focus allocates nothing
        int W = 0, H = 0;               // the button in pixels
        bool Ellipse = false;
        float Corner = 0.0f;
        Color Colours[2];
        RasterRef Rings[2];
    };
    FocusRing focusRing;
    Color focusColours[2];  // this frame's: the overlay style's main action and card
};

}  // namespace engine
