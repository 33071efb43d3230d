/*
 * Ties a component to its owner: names, transforms and the engine are reached through the owning
 * object, and routines and delayed calls go to the engine's scheduler with this component as their
 * key. Switching it on or off runs its steps only while the owner is active.
 */
#include "platform/scene/component.h"

#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

namespace platform {

Transform& Component::transform() const {
    return owner_->transform();
}
Engine& Component::engine() const {
    return owner_->engine();
}
const std::string& Component::name() const {
    return owner_->name();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy() && !destroyQueued_;
}

void Component::set_enabled(bool on) {
    if (enabled_ == on)
        return;
    enabled_ = on;
    if (owner_)
        owner_->engine().MarkHierarchyChanged();
    // Under an inactive or missing owner only the flag changes, and no step runs now.
    if (!owner_ || !owner_->activeInHierarchy() || destroyQueued_)
        return;
    if (on) {
        owner_->RunActivation(*this);
    } else if (activated_) {
        // Only a component whose OnActivate ran gets OnDeactivate, which keeps the two paired.
        activated_ = false;
        engine().Guard(*this, "OnDeactivate", [&] { OnDeactivate(); });
    }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    // The object's activity decides, not enabled_: a switched-off component on an active object
    // can still start routines.
    if (!owner_ || !owner_->activeInHierarchy()) {
        Log::Warning("Routine couldn't be started because the game object '" + name() +
                     "' is inactive!");
        return {};
    }
    return engine().routines().Start(*this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) {
    engine().routines().Stop(handle);
}
void Component::StopAllCoroutines() {
    engine().routines().StopAll(*this);
}
void Component::Invoke(const std::string& operation, float seconds) {
    engine().routines().Invoke(*this, operation, seconds);
}
void Component::CancelInvoke() {
    engine().routines().CancelInvoke(*this);
}

}  // namespace platform
