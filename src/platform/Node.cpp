/*
 * Keeps a tree of nodes and their components, and runs the component hooks as the tree changes. In
 * a live tree a new part gets its engine pointer, then its creation hooks, then its activation
 * hooks; Destroy runs deactivation and destroy hooks before it hands the node to the engine.
 * activeSelf is a node's own switch, while activeInHierarchy also depends on its ancestors and is
 * set by the two walks. Hooks may change the tree, so the walks look at the flags again as they
 * go. Positions are worked out on demand from the chain of parents.
 */
#include "platform/Node.h"

#include <algorithm>
#include <atomic>

#include "platform/Animator.h"
#include "platform/Behaviour.h"
#include "platform/Engine.h"
#include "platform/Widgets.h"

namespace engine {

namespace {
std::atomic<uint64_t> nextNodeId{1};  // nodes are made on the main thread, templates included
}  // namespace

Node::Node(std::string name) : Name(std::move(name)), id(nextNodeId.fetch_add(1, std::memory_order_relaxed)) {}

// Children and components are freed without hooks: the engine runs hooks before it frees a
// destroyed node, and a tree torn down with the engine needs none.
Node::~Node() = default;

// ---- activation ----------------------------------------------------------------------------

void Node::SetActive(bool active)
{
    if (active == activeSelf) return;
    // Stored even when the node is not live, since AddChild reads it once the node joins a live
    // tree.
    activeSelf = active;
    if (!IsLive()) return;
    if (active) {
        // Under an inactive parent only the node's own switch changes; the parent's ActivateWalk
        // picks the node up later.
        if (parent && parent->activeInHierarchy && !activeInHierarchy) {
            ApplyFill();  // sized before its hooks run: the frame's sizing passes only active nodes
            ActivateWalk();
        }
    } else if (activeInHierarchy) {
        DeactivateWalk();
    }
}

void Node::ActivateWalk()
{
    // Set before the hooks, so a hook that calls SetActive(false) gets a real DeactivateWalk,
    // which clears the flag tested below.
    activeInHierarchy = true;
    theEngine->NoteTreeChange();
    // Components added by these hooks activate themselves; only the ones present now are walked.
    const size_t count = components.size();
    // Goes by index because a hook may add a component and reallocate the vector; the second bound
    // covers a list that has become shorter.
    for (size_t i = 0; i < count && i < components.size(); ++i) {
        Component* c = components[i].get();
        if (!c->created) continue;
        Engine::Guard("activation hook", [c] { c->OnActivate(); });
        if (!activeInHierarchy) return;  // a hook switched this node (or an ancestor) off
    }
    // A snapshot, so children destroyed or added by hooks never upset the walk.
    std::vector<Node*> children;
    children.reserve(theChildren.size());
    for (auto& child : theChildren) children.push_back(child.get());
    for (Node* child : children) {
        if (!activeInHierarchy) return;
        // A hook of an earlier sibling may have moved or destroyed this child. Reading the pointer
        // at all relies on the engine keeping nodes given to NodeDestroyed alive until the walk is
        // over.
        if (child->parent != this || child->destroyed) continue;
        if (child->activeSelf && !child->activeInHierarchy) child->ActivateWalk();
    }
}

void Node::DeactivateWalk()
{
    activeInHierarchy = false;
    theEngine->NoteTreeChange();
    Scheduler& scheduler = theEngine->Routines();
    const size_t count = components.size();
    for (size_t i = 0; i < count && i < components.size(); ++i) {
        Component* c = components[i].get();
        if (!c->created) continue;
        Engine::Guard("deactivation hook", [c] { c->OnDeactivate(); });
        // Comes after the hook, so that routines started by OnDeactivate are covered as well.
        if (auto* b = dynamic_cast<Behaviour*>(c)) scheduler.StopRoutinesOf(*b);
    }
    std::vector<Node*> children;
    children.reserve(theChildren.size());
    for (auto& child : theChildren) children.push_back(child.get());
    for (Node* child : children) {
        if (activeInHierarchy) return;  // a hook switched this node back on
        if (child->parent != this) continue;
        if (child->activeInHierarchy) child->DeactivateWalk();
    }
}

// ---- tree ----------------------------------------------------------------------------------

Node& Node::AddChild(std::unique_ptr<Node> child)
{
    assert(child && !child->parent && "a node has one parent");
    Node& ref = *child;
    child->parent = this;
    theChildren.push_back(std::move(child));
    ref.ApplyFill();
    if (IsLive()) {
        theEngine->NoteTreeChange();
        // The whole subtree gets the engine before the first creation hook, because
        // CreateRecursive uses the pointer in each node it visits.
        ref.SetEngineRecursive(theEngine);
        ref.CreateRecursive();
        // Creation hooks may have switched the node off or destroyed it, so the flags are read
        // only now.
        if (ref.activeSelf && activeInHierarchy && !ref.destroyed) ref.ActivateWalk();
    }
    return ref;
}

void Node::SetEngineRecursive(Engine* engine)
{
    theEngine = engine;
    for (auto& child : theChildren) child->SetEngineRecursive(engine);
}

void Node::CreateRecursive()
{
    const size_t count = components.size();
    for (size_t i = 0; i < count && i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c->created) continue;
        // Set before the hook runs, so that a nested walk set off by the hook does not create the
        // component twice.
        c->created = true;
        theEngine->ComponentCreated(*c);
        Engine::Guard("creation hook", [c] { c->OnCreate(); });
    }
    // The size is read anew each time, since hooks may add children. AddChild has already created
    // those, and the created flag makes this pass skip their components.
    for (size_t i = 0; i < theChildren.size(); ++i) theChildren[i]->CreateRecursive();
}

Node* Node::FindChild(std::string_view name) const
{
    for (const auto& child : theChildren)
        if (child->Name == name) return child.get();
    return nullptr;
}

Node* Node::Find(std::string_view path) const
{
    const Node* at = this;
    // "Popup/Title" looks up Popup among the children, then Title among its children. An empty
    // path gives the node itself, and a missing step ends the loop with null.
    while (!path.empty() && at) {
        const size_t slash = path.find('/');
        at = at->FindChild(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(at);
}

// Searches depth first: a match deep inside the first child is found before a second child of that
// name.
Node* Node::FindDescendant(std::string_view name) const
{
    for (const auto& child : theChildren) {
        if (child->Name == name) return child.get();
        if (Node* found = child->FindDescendant(name)) return found;
    }
    return nullptr;
}

bool Node::IsDescendantOf(const Node& other) const
{
    for (const Node* p = parent; p; p = p->parent)
        if (p == &other) return true;
    return false;
}

void Node::Destroy()
{
    if (destroyed) return;
    assert(theEngine && parent && "only live, non-root nodes can be destroyed");
    if (!theEngine || !parent) return;
    theEngine->NoteTreeChange();
    // Deactivation runs while the node still has its parent and its place in the tree, so the
    // hooks see it where it was.
    if (activeInHierarchy) DeactivateWalk();
    // Mark the whole subtree and tell its components, parent first.
    std::vector<Node*> stack{this};
    // Children are pushed in reverse, so the first is popped first: with children A and B the
    // order is this node, A, all below A, then B.
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        // Marked before the node's hooks, so a hook that calls Destroy on it again returns at
        // once.
        n->destroyed = true;
        for (auto& c : n->components) {
            if (!c->created) continue;
            Component* comp = c.get();
            Engine::Guard("destroy hook", [comp] { comp->OnDestroy(); });
            if (auto* b = dynamic_cast<Behaviour*>(comp)) theEngine->Routines().StopAllOf(*b);
        }
        for (auto it = n->theChildren.rbegin(); it != n->theChildren.rend(); ++it) stack.push_back(it->get());
    }
    auto& siblings = parent->theChildren;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& p) { return p.get() == this; });
    assert(it != siblings.end());
    // Ownership is taken out before the erase, which would otherwise free this node in the middle
    // of its own method.
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    parent = nullptr;
    theEngine->NodeDestroyed(std::move(self));
}

// ---- components ----------------------------------------------------------------------------

void Node::AttachComponent(std::unique_ptr<Component> component)
{
    Component* c = component.get();
    c->node = this;
    if (auto* b = dynamic_cast<Behaviour*>(c)) behaviours.push_back(b);
    // The first Animator and the first Image stay the node's own; later ones do not replace them,
    // and LocalMatrix takes the pose from that first Animator.
    if (auto* a = dynamic_cast<Animator*>(c); a && !animator) animator = a;
    if (auto* i = dynamic_cast<Image*>(c); i && !image) image = i;
    components.push_back(std::move(component));
    if (IsLive()) {
        theEngine->NoteTreeChange();
        c->created = true;
        theEngine->ComponentCreated(*c);
        Engine::Guard("creation hook", [c] { c->OnCreate(); });
        // Checked after OnCreate, which may have switched the node off.
        if (activeInHierarchy) Engine::Guard("activation hook", [c] { c->OnActivate(); });
    }
}

// ---- geometry ------------------------------------------------------------------------------

void Node::ApplyFill(bool activeOnly)
{
    // An inactive node shuts out everything below it; SetActive sizes that part when it is
    // switched on.
    if (activeOnly && !activeInHierarchy) return;
    if (Rect.FillParent && parent) {
        // The inset counts on both sides: a parent 400 wide with an inset of 30 gives 340, and one
        // 50 wide gives 0 instead of -10.
        Rect.Size = {std::max(0.0f, parent->Rect.Size.X - 2 * Rect.FillInset),
                     std::max(0.0f, parent->Rect.Size.Y - 2 * Rect.FillInset)};
        Rect.Anchor = Rect.Pivot = {0.5f, 0.5f};
    }
    // Children come after their parent, because a filling child reads the size just set.
    for (auto& child : theChildren) child->ApplyFill(activeOnly);
}

Affine Node::LocalMatrix() const
{
    Vec2 anchor{0.0f, 0.0f};
    if (parent) {
        const Vec2 min = parent->RectMin();
        // The anchor is a fraction of the parent's rectangle: from a left edge of -200 and a width
        // of 400, 0.5 gives 0, the middle.
        anchor = {min.X + Rect.Anchor.X * parent->Rect.Size.X, min.Y + Rect.Anchor.Y * parent->Rect.Size.Y};
    }
    AnimPose pose;
    if (animator) pose = animator->Pose();
    const float x = anchor.X + Rect.Position.X + pose.Offset.X;
    const float y = anchor.Y + Rect.Position.Y + pose.Offset.Y;
    // A point is scaled first, then rotated, then moved, so the position is not affected by the
    // node's own scale or rotation.
    return Affine::Translate(x, y) * Affine::Rotate(Rect.Rotation + pose.Rotation) *
           Affine::Scale(Rect.Scale.X * pose.Scale, Rect.Scale.Y * pose.Scale);
}

Affine Node::LocalToCanvas() const
{
    return parent ? parent->LocalToCanvas() * LocalMatrix() : LocalMatrix();
}

Vec2 Node::CanvasCenter() const
{
    const Vec2 min = RectMin();
    return LocalToCanvas().Apply({min.X + Rect.Size.X * 0.5f, min.Y + Rect.Size.Y * 0.5f});
}

bool Node::ContainsCanvasPoint(Vec2 canvasPoint) const
{
    // The point is brought into the node's own space, so a rotated node is tested by its true
    // outline and not by a box around it. Points on the edge count as inside.
    const Vec2 p = LocalToCanvas().Inverse().Apply(canvasPoint);
    const Vec2 min = RectMin();
    return p.X >= min.X && p.Y >= min.Y && p.X <= min.X + Rect.Size.X && p.Y <= min.Y + Rect.Size.Y;
}

}  // namespace engine
