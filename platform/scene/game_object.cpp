#include "platform/scene/game_object.h"

#include "platform/scene/engine.h"
#include "platform/scene/renderer.h"

namespace platform {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), transform_(*this) {
    RegisterHandle(engine.handles());
}

GameObject::~GameObject() {
    for (auto& c : components_)
        c->ReleaseHandle();
    ReleaseHandle();
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    raw->RegisterHandle(engine_->handles());
    components_.push_back(std::move(c));
    engine_->OnComponentAttached(raw);
    if (activeInHierarchy_)
        RunActivation(*raw);
    return raw;
}

void GameObject::RunActivation(Component& c) {
    if (c.destroyQueued_)
        return;
    if (!c.created_) {
        c.created_ = true;
        engine_->Guard(c, "OnCreate", [&] { c.OnCreate(); });
    }
    // OnCreate may have switched the component off or deactivated the object.
    if (c.enabled_ && !c.activated_ && activeInHierarchy_ && !c.destroyQueued_) {
        c.activated_ = true;
        engine_->Guard(c, "OnActivate", [&] { c.OnActivate(); });
    }
}

void GameObject::RunDeactivation(Component& c) {
    if (c.activated_) {
        c.activated_ = false;
        engine_->Guard(c, "OnDeactivate", [&] { c.OnDeactivate(); });
    }
    // Routines stop with their object; switching a component off does not stop them.
    engine_->routines().StopAll(c);
}

void GameObject::MarkRenderersChanged() {
    for (const auto& c : components_) {
        if (auto* r = dynamic_cast<Renderer*>(c.get()))
            engine_->MarkRendererChanged(*r);
    }
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    RefreshActive();
}

void GameObject::OnParentChanged(bool wasActive) {
    if (wasActive != (activeSelf_ && (!transform_.parent() ||
                                      transform_.parent()->gameObject().activeInHierarchy_))) {
        RefreshActive();
    }
}

void GameObject::RefreshActive() {
    Transform* p = transform_.parent();
    bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    if (now == activeInHierarchy_)
        return;
    activeInHierarchy_ = now;
    engine_->MarkHierarchyChanged();
    // Components may add components or children while their steps run: walk by index over
    // what was there when the change began.
    size_t count = components_.size();
    for (size_t i = 0; i < count && i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (activeInHierarchy_ != now)
            return;  // a step flipped the state again
        if (now) {
            RunActivation(c);
        } else {
            RunDeactivation(c);
        }
    }
    std::vector<Transform*> children = transform_.children();
    for (Transform* child : children)
        child->gameObject().RefreshActive();
}

}  // namespace platform
