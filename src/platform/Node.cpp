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

Node::Node(std::string name) : Name(std::move(name)), id_(nextNodeId.fetch_add(1, std::memory_order_relaxed)) {}

// Children and components are freed without hooks: the engine runs hooks before it frees a
// destroyed node, and a tree torn down with the engine needs none.
Node::~Node() = default;

// ---- activation ----------------------------------------------------------------------------

void Node::SetActive(bool active)
{
    if (active == activeSelf_) return;
    activeSelf_ = active;
    if (!IsLive()) return;
    if (active) {
        if (parent_ && parent_->activeInHierarchy_ && !activeInHierarchy_) {
            ApplyFill();  // sized before its hooks run: the frame's sizing passes only active nodes
            ActivateWalk();
        }
    } else if (activeInHierarchy_) {
        DeactivateWalk();
    }
}

void Node::ActivateWalk()
{
    activeInHierarchy_ = true;
    engine_->NoteTreeChange();
    // Components added by these hooks activate themselves; only the ones present now are walked.
    const size_t count = components_.size();
    for (size_t i = 0; i < count && i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->created_) continue;
        Engine::Guard("activation hook", [c] { c->OnActivate(); });
        if (!activeInHierarchy_) return;  // a hook switched this node (or an ancestor) off
    }
    // A snapshot, so children destroyed or added by hooks never upset the walk.
    std::vector<Node*> children;
    children.reserve(children_.size());
    for (auto& child : children_) children.push_back(child.get());
    for (Node* child : children) {
        if (!activeInHierarchy_) return;
        if (child->parent_ != this || child->destroyed_) continue;
        if (child->activeSelf_ && !child->activeInHierarchy_) child->ActivateWalk();
    }
}

void Node::DeactivateWalk()
{
    activeInHierarchy_ = false;
    engine_->NoteTreeChange();
    Scheduler& scheduler = engine_->Routines();
    const size_t count = components_.size();
    for (size_t i = 0; i < count && i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->created_) continue;
        Engine::Guard("deactivation hook", [c] { c->OnDeactivate(); });
        if (auto* b = dynamic_cast<Behaviour*>(c)) scheduler.StopRoutinesOf(*b);
    }
    std::vector<Node*> children;
    children.reserve(children_.size());
    for (auto& child : children_) children.push_back(child.get());
    for (Node* child : children) {
        if (activeInHierarchy_) return;  // a hook switched this node back on
        if (child->parent_ != this) continue;
        if (child->activeInHierarchy_) child->DeactivateWalk();
    }
}

// ---- tree ----------------------------------------------------------------------------------

Node& Node::AddChild(std::unique_ptr<Node> child)
{
    assert(child && !child->parent_ && "a node has one parent");
    Node& ref = *child;
    child->parent_ = this;
    children_.push_back(std::move(child));
    ref.ApplyFill();
    if (IsLive()) {
        engine_->NoteTreeChange();
        ref.SetEngineRecursive(engine_);
        ref.CreateRecursive();
        if (ref.activeSelf_ && activeInHierarchy_ && !ref.destroyed_) ref.ActivateWalk();
    }
    return ref;
}

void Node::SetEngineRecursive(Engine* engine)
{
    engine_ = engine;
    for (auto& child : children_) child->SetEngineRecursive(engine);
}

void Node::CreateRecursive()
{
    const size_t count = components_.size();
    for (size_t i = 0; i < count && i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->created_) continue;
        c->created_ = true;
        engine_->ComponentCreated(*c);
        Engine::Guard("creation hook", [c] { c->OnCreate(); });
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->CreateRecursive();
}

Node* Node::FindChild(std::string_view name) const
{
    for (const auto& child : children_)
        if (child->Name == name) return child.get();
    return nullptr;
}

Node* Node::Find(std::string_view path) const
{
    const Node* at = this;
    while (!path.empty() && at) {
        const size_t slash = path.find('/');
        at = at->FindChild(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(at);
}

Node* Node::FindDescendant(std::string_view name) const
{
    for (const auto& child : children_) {
        if (child->Name == name) return child.get();
        if (Node* found = child->FindDescendant(name)) return found;
    }
    return nullptr;
}

bool Node::IsDescendantOf(const Node& other) const
{
    for (const Node* p = parent_; p; p = p->parent_)
        if (p == &other) return true;
    return false;
}

void Node::Destroy()
{
    if (destroyed_) return;
    assert(engine_ && parent_ && "only live, non-root nodes can be destroyed");
    if (!engine_ || !parent_) return;
    engine_->NoteTreeChange();
    if (activeInHierarchy_) DeactivateWalk();
    // Mark the whole subtree and tell its components, parent first.
    std::vector<Node*> stack{this};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        n->destroyed_ = true;
        for (auto& c : n->components_) {
            if (!c->created_) continue;
            Component* comp = c.get();
            Engine::Guard("destroy hook", [comp] { comp->OnDestroy(); });
            if (auto* b = dynamic_cast<Behaviour*>(comp)) engine_->Routines().StopAllOf(*b);
        }
        for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it) stack.push_back(it->get());
    }
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& p) { return p.get() == this; });
    assert(it != siblings.end());
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    engine_->NodeDestroyed(std::move(self));
}

// ---- components ----------------------------------------------------------------------------

void Node::AttachComponent(std::unique_ptr<Component> component)
{
    Component* c = component.get();
    c->node_ = this;
    if (auto* b = dynamic_cast<Behaviour*>(c)) behaviours_.push_back(b);
    if (auto* a = dynamic_cast<Animator*>(c); a && !animator_) animator_ = a;
    if (auto* i = dynamic_cast<Image*>(c); i && !image_) image_ = i;
    components_.push_back(std::move(component));
    if (IsLive()) {
        engine_->NoteTreeChange();
        c->created_ = true;
        engine_->ComponentCreated(*c);
        Engine::Guard("creation hook", [c] { c->OnCreate(); });
        if (activeInHierarchy_) Engine::Guard("activation hook", [c] { c->OnActivate(); });
    }
}

// ---- geometry ------------------------------------------------------------------------------

void Node::ApplyFill(bool activeOnly)
{
    if (activeOnly && !activeInHierarchy_) return;
    if (Rect.FillParent && parent_) {
        Rect.Size = {std::max(0.0f, parent_->Rect.Size.X - 2 * Rect.FillInset),
                     std::max(0.0f, parent_->Rect.Size.Y - 2 * Rect.FillInset)};
        Rect.Anchor = Rect.Pivot = {0.5f, 0.5f};
    }
    for (auto& child : children_) child->ApplyFill(activeOnly);
}

Affine Node::LocalMatrix() const
{
    Vec2 anchor{0.0f, 0.0f};
    if (parent_) {
        const Vec2 min = parent_->RectMin();
        anchor = {min.X + Rect.Anchor.X * parent_->Rect.Size.X, min.Y + Rect.Anchor.Y * parent_->Rect.Size.Y};
    }
    AnimPose pose;
    if (animator_) pose = animator_->Pose();
    const float x = anchor.X + Rect.Position.X + pose.Offset.X;
    const float y = anchor.Y + Rect.Position.Y + pose.Offset.Y;
    return Affine::Translate(x, y) * Affine::Rotate(Rect.Rotation + pose.Rotation) *
           Affine::Scale(Rect.Scale.X * pose.Scale, Rect.Scale.Y * pose.Scale);
}

Affine Node::LocalToCanvas() const
{
    return parent_ ? parent_->LocalToCanvas() * LocalMatrix() : LocalMatrix();
}

Vec2 Node::CanvasCenter() const
{
    const Vec2 min = RectMin();
    return LocalToCanvas().Apply({min.X + Rect.Size.X * 0.5f, min.Y + Rect.Size.Y * 0.5f});
}

bool Node::ContainsCanvasPoint(Vec2 canvasPoint) const
{
    const Vec2 p = LocalToCanvas().Inverse().Apply(canvasPoint);
    const Vec2 min = RectMin();
    return p.X >= min.X && p.Y >= min.Y && p.X <= min.X + Rect.Size.X && p.Y <= min.Y + Rect.Size.Y;
}

}  // namespace engine
