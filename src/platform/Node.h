// Node: one element of the screen graph. A node has a name, an optional tag, an active flag,
// a rect (RectTransform.h), ordered children that it owns and components that it owns.
//
// Lifecycle contract (the engine keeps it exactly; tests in tests/engine pin it):
//  - creation: OnCreate runs on every component when it is attached to the live tree, at
//    scene load or when a template is copied, whether or not the node is active. A subtree is
//    created completely (all OnCreate, tree order) before any of it is activated.
//  - activation: OnActivate runs every time a node becomes active in the hierarchy (it and all
//    its ancestors active), including the first time. The walk goes parent first, children in
//    order, and decides each child when it reaches it, so a hook that deactivates a node the
//    walk has not reached yet simply keeps that node (and its hooks) out of the walk.
//    Activating an active node, or deactivating an inactive one, runs nothing.
//  - start: Behaviour::OnStart runs once, in frame step 3 (Engine.h) of the first frame whose
//    step 3 finds the node active in the hierarchy. Steps 1 and 2 (the clocks, the input, the
//    callbacks posted from other threads) belong to that boundary: a node activated or created
//    between frames or by a posted callback starts in that same frame, before its first
//    per-frame hook; one activated or created later in frame N (a tap, a per-frame hook, a
//    routine, another start hook) starts at the beginning of frame N+1.
//  - deactivation: OnDeactivate runs every time the node stops being active in the hierarchy,
//    parent first; it ends, for good, every timed routine the behaviour started.
//  - destruction: Destroy() deactivates at once (hooks as above), runs OnDestroy, detaches the
//    node from its parent, and frees it at the end of the frame, so code that is walking the
//    tree, or a behaviour destroying its own node, never touches freed memory.
#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Component.h"
#include "platform/RectTransform.h"

namespace engine {

class Engine;
class Behaviour;
class Animator;
class Image;

template <class T>
void NoteOverriddenHooks(T& behaviour);  // Behaviour.h

class Node {
public:
    explicit Node(std::string name = "Node");
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    std::string Name;
    std::string Tag;  // "" for untagged
    RectTransform Rect;
    // Unique for the run and never given again: a front end may key what it keeps per node on it
    // (the browser's accessible buttons) without mistaking a new node for a freed one.
    uint64_t Id() const { return id; }

    // ---- activation --------------------------------------------------------------------
    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool active);  // runs activation or deactivation hooks as the contract says

    // ---- tree --------------------------------------------------------------------------
    Node* Parent() const { return parent; }  // non-owning; null for the root or a detached node
    const std::vector<std::unique_ptr<Node>>& Children() const { return theChildren; }
    size_t ChildCount() const { return theChildren.size(); }
    Node& Child(size_t index) const { return *theChildren.at(index); }
    // Attaches `child` as the last child and returns it. When this node is in the live tree the
    // child's subtree is created (OnCreate) and, if it ends up active, activated at once.
    Node& AddChild(std::unique_ptr<Node> child);
    Node* FindChild(std::string_view name) const;       // direct children only; null when absent
    Node* Find(std::string_view path) const;            // "A/B/C" below this node; null when absent
    Node* FindDescendant(std::string_view name) const;  // depth first, this node excluded
    bool IsDescendantOf(const Node& other) const;
    void Destroy();  // see the lifecycle contract above
    bool IsDestroyed() const { return destroyed; }
    bool IsLive() const { return theEngine != nullptr && !destroyed; }  // in the engine's tree
    Engine* GetEngine() const { return theEngine; }
    Animator* GetAnimator() const { return animator; }
    Image* GetImage() const { return image; }  // the first Image (as Get<Image>()), without a search

    // ---- components --------------------------------------------------------------------
    template <class T, class... Args>
    T& Add(Args&&... args)
    {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        if constexpr (std::is_base_of_v<Behaviour, T>) NoteOverriddenHooks(ref);
        AttachComponent(std::move(owned));
        return ref;
    }
    template <class T>
    T* Get() const  // the first component of type T on this node, or null
    {
        for (const auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetInChildren() const  // the first T on this node or below it, depth first, or null
    {
        if (T* t = Get<T>()) return t;
        for (const auto& child : theChildren)
            if (T* t = child->GetInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }
    const std::vector<Behaviour*>& Behaviours() const { return behaviours; }  // in attach order

    // ---- geometry ----------------------------------------------------------------------
    // Maps this node's local coordinates (origin at its pivot, units before its own scale and
    // rotation) to canvas coordinates, including animator poses along the way.
    Affine LocalToCanvas() const;
    // The transform from the parent's local coordinates to this node's.
    Affine LocalMatrix() const;
    // The bottom-left corner of the node's rect in its own local coordinates.
    Vec2 RectMin() const { return {-Rect.Pivot.X * Rect.Size.X, -Rect.Pivot.Y * Rect.Size.Y}; }
    Vec2 CanvasCenter() const;  // the middle of the node's rect on the canvas
    bool ContainsCanvasPoint(Vec2 canvasPoint) const;
    // Sizes every FillParent node of this subtree from its parent, or only the active ones. The
    // engine sizes a subtree whole when it is attached and when it is activated, and the active
    // nodes at the end of every frame (an inactive one is sized again once it shows).
    void ApplyFill(bool activeOnly = false);

private:
    friend class Engine;
    void AttachComponent(std::unique_ptr<Component> component);
    void SetEngineRecursive(Engine* engine);
    void CreateRecursive();
    void ActivateWalk();
    void DeactivateWalk();

    Node* parent = nullptr;  // non-owning
    Engine* theEngine = nullptr;
    std::vector<std::unique_ptr<Node>> theChildren;
    std::vector<std::unique_ptr<Component>> components;
    std::vector<Behaviour*> behaviours;  // the behaviours among components, for the frame walk
    Animator* animator = nullptr;        // the first Animator, for poses
    Image* image = nullptr;              // the first Image, for the walks that look for tap blockers
    bool activeSelf = true;
    bool activeInHierarchy = false;
    bool destroyed = false;
    uint64_t id;
};

// SetActive on a node that may be missing (a field the scene left unwired): nothing for null.
inline void SetActive(Node* node, bool active)
{
    if (node) node->SetActive(active);
}

}  // namespace engine
