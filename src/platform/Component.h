// Component: anything attached to a Node (behaviours, labels, images, buttons, animators,
// dissolve effects, sound sources). The node owns its components; a component observes its
// node through a non-owning pointer that is valid for the component's whole life.
//
// The engine calls the hooks below on every component; Behaviour (Behaviour.h) adds start,
// per-frame and GUI hooks, routines and messages. The lifecycle contract lives in Node.h.
#pragma once

namespace engine {

class Node;
class Engine;

class Component {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Node& GetNode() const { return *node; }  // valid from the moment the component is added

protected:
    friend class Node;
    friend class Engine;

    virtual void OnCreate() {}      // attached to the live tree (scene load, template copy)
    virtual void OnActivate() {}    // node became active in the hierarchy
    virtual void OnDeactivate() {}  // node stopped being active in the hierarchy
    virtual void OnDestroy() {}     // node destroyed; runs after OnDeactivate

private:
    Node* node = nullptr;  // non-owning: the node owns this component
    bool created = false;
};

}  // namespace engine
