/*
 * Ties a component's subscriptions to its lifetime and passes its other requests to the engine,
 * which it reaches through its owning object. The life token made at construction is shared with
 * callbacks and weak references, so they can still ask it after the component is gone.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace sb {

Component::Component() : life_(std::make_shared<LifeToken>()) {}

Component::~Component() {
    // Marked dead before the listeners go, so a WhileAlive callback still held elsewhere does
    // nothing from here on.
    life_->alive = false;
    for (const Subscription& s : subscriptions_) {
        // The removal closure holds a plain reference to the event, so it may run only while the
        // event's token is alive.
        if (s.eventLife->alive) s.remove();
    }
}

Transform& Component::GetTransform() const {
    return object_->GetTransform();
}

Engine& Component::GetEngine() const {
    return object_->GetEngine();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_) object_->GetEngine().OnComponentEnabledChanged(*this);
}

SceneObject* Component::FindObjectWithTag(std::string_view tag) const {
    return object_->GetEngine().FindWithTag(tag);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!object_->ActiveInHierarchy()) {
        // It would be stopped at once anyway: its object is inactive.
        Log::Warning("routine of " + type_->Name() + " on inactive object '" + object_->name +
                     "' not started");
        return {};
    }
    return object_->GetEngine().Routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle handle) {
    object_->GetEngine().Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    object_->GetEngine().Routines().StopAllOf(*this);
}

}  // namespace sb
