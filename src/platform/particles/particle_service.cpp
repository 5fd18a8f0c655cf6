/*
 * Runs one physics step in two phases: the systems simulate and append their hits to a shared
 * list, then each hit is passed to the components of the struck collider's object and of its
 * rigidbody's object. Collision callbacks thus run only after the last system has moved.
 */
#include "platform/particles/particle_service.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/guard.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody_2d.h"

namespace sb {

namespace {

void NotifyObject(SceneObject& object, SceneObject& source) {
    // A callback may destroy the object, so the loop checks this before it touches the object
    // again.
    const Weak<SceneObject> alive(&object);
    // Callbacks may add components: walk by index.
    for (size_t i = 0; alive && object.ActiveInHierarchy() && i < object.Components().size(); ++i) {
        Component& c = *object.Components()[i];
        if (c.IsAlive())
            GuardCallback("OnParticleCollision", [&] { c.OnParticleCollision(source); });
    }
}

}  // namespace

void ParticleService::Add(ParticleSystem& system) {
    // A system listed twice would be stepped twice.
    if (std::find(systems_.begin(), systems_.end(), &system) == systems_.end())
        systems_.push_back(&system);
}

void ParticleService::Remove(ParticleSystem& system) {
    std::erase(systems_, &system);
}

void ParticleService::PhysicsStep(float dt) {
    const PhysicsWorld* physics = GetEngine().FindService<PhysicsWorld>();
    hits_.clear();
    for (ParticleSystem* system : systems_) system->Simulate(dt, physics, hits_);
    // Delivery runs game code, which may change the list of systems, so it comes last.
    for (const ParticleHit& hit : hits_) Deliver(hit);
    hits_.clear();
}

void ParticleService::Deliver(const ParticleHit& hit) {
    Collider2D& collider = *hit.collider;
    if (!collider.IsAlive() || !collider.IsInWorld()) return;  // left the world meanwhile
    SceneObject& object = collider.GetObject();
    const Rigidbody2D* body = collider.AttachedRigidbody();
    // Taken before the first notification, whose callbacks may destroy or detach the body.
    SceneObject* bodyObject = body ? &body->GetObject() : nullptr;
    const Weak<SceneObject> bodyAlive(bodyObject);
    NotifyObject(object, *hit.source);
    // With the body on the collider's own object, one round is enough.
    if (bodyObject && bodyObject != &object && bodyAlive) NotifyObject(*bodyObject, *hit.source);
}

}  // namespace sb
