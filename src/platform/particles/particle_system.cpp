/*
 * Emits, ages and moves the particles of one system. Each step first drops expired particles,
 * which frees room under the limit, then moves the rest against nearby colliders, and emits last,
 * so new particles stay at the origin until the next step. Play starts emission with a burst, and
 * Stop ends it without touching live particles. The cycle clock and the fraction of a particle
 * still owed carry over between steps.
 */
#include "platform/particles/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/service_membership.h"
#include "platform/particles/particle_service.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(ParticleSystem) {
    type.Field(SB_FIELD(emissionRate))
        .Field(SB_FIELD(burstCount))
        .Field(SB_FIELD(duration))
        .Field(SB_FIELD(looping))
        .Field(SB_FIELD(playOnAwake))
        .Field(SB_FIELD(maxParticles))
        .Field(SB_FIELD(speed))
        .Field(SB_FIELD(spreadAngle))
        .Field(SB_FIELD(lifetime))
        .Field(SB_FIELD(size))
        .Field(SB_FIELD(color))
        .Field(SB_FIELD(collisionMask))
        .Field(SB_FIELD(collideWithTriggers))
        .Field(SB_FIELD(bounce))
        .Operation("Play", &ParticleSystem::Play)
        .Operation("Stop", &ParticleSystem::Stop)
        .Operation("Clear", &ParticleSystem::Clear)
        .Operation("Emit", &ParticleSystem::Emit);
}

namespace {

/// A point just off the surface, so that a bounced particle does not start inside.
constexpr float kSurfaceGap = 0.001f;

// Sorted on each axis, as motion may go left or down: (3, 1) to (1, 2) gives corners (1, 1) and
// (3, 2).
Bounds2D SegmentBounds(Vector2 a, Vector2 b) {
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

}  // namespace

void ParticleSystem::OnEnable() {
    JoinService<ParticleService>(*this);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    LeaveService<ParticleService>(*this);
    Stop();
    Clear();
}

void ParticleSystem::Play() {
    if (emitting_) return;
    emitting_ = true;
    cycleTime_ = 0.0f;
    emitCarry_ = 0.0f;
    Emit(burstCount);
}

void ParticleSystem::Stop() {
    emitting_ = false;
}

void ParticleSystem::Clear() {
    particles_.Clear();
}

void ParticleSystem::Emit(int count) {
    const Transform& t = GetTransform();
    const Vector2 origin = t.Position().XY();
    const float degrees = t.Rotation();
    Random& random = GetEngine().GetRandom();
    // With a limit of 100 and 97 live, a request for 10 adds 3. Room can be negative after the
    // limit is lowered; then nothing is added.
    const int room = std::max(maxParticles, 0) - ParticleCount();
    for (int i = 0; i < std::min(count, room); ++i) EmitOne(origin, degrees, random);
}

void ParticleSystem::EmitOne(Vector2 origin, float degrees, Random& random) {
    // A spread of 30 around 90 degrees gives angles between 75 and 105; with no spread, no random
    // number is drawn.
    const float half = std::abs(spreadAngle) * 0.5f;
    const float angle =
        (degrees + (half > 0.0f ? random.Range(-half, half) : 0.0f)) * kDegreesToRadians;
    const Vector2 direction{std::cos(angle), std::sin(angle)};
    particles_.Add(origin, direction * speed, lifetime);
}

void ParticleSystem::Simulate(float dt, const PhysicsWorld* physics,
                              std::vector<ParticleHit>& hits) {
    // Written this way round, the test also turns away NaN.
    if (!(dt > 0.0f)) return;
    Age(dt);
    Move(dt, physics, hits);
    EmitForStep(dt);
}

void ParticleSystem::Age(float dt) {
    std::span<float> ages = particles_.Ages();
    const std::span<const float> lifetimes = std::as_const(particles_).Lifetimes();
    // Backwards, because removal fills the gap with the last particle, which has then been aged
    // already.
    for (size_t i = ages.size(); i-- > 0;) {
        ages[i] += dt;
        if (ages[i] >= lifetimes[i]) {
            particles_.Remove(i);
            ages = particles_.Ages();
        }
    }
}

void ParticleSystem::EmitForStep(float dt) {
    if (!emitting_) return;
    // At 10 per second and steps of 0.25, the sum 2.5 emits 2 and carries 0.5, so the next step
    // emits 3. Particles refused for lack of room are not made up later.
    emitCarry_ += std::max(emissionRate, 0.0f) * dt;
    const int count = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(count);
    Emit(count);
    cycleTime_ += dt;
    // Without a positive duration the cycle never ends, and the burst is not repeated.
    if (duration <= 0.0f || cycleTime_ < duration) return;
    if (looping) {
        // Keeps the overshoot: 2.25 in a cycle of 2 goes on from 0.25. A step longer than several
        // cycles still gives one burst.
        cycleTime_ = std::fmod(cycleTime_, duration);
        Emit(burstCount);
    } else {
        emitting_ = false;
    }
}

void ParticleSystem::Move(float dt, const PhysicsWorld* physics, std::vector<ParticleHit>& hits) {
    std::span<float> x = particles_.X();
    std::span<float> y = particles_.Y();
    const std::span<float> vx = particles_.VelocityX();
    const std::span<float> vy = particles_.VelocityY();
    // FindCandidates reads the first particle, so there must be one.
    const bool collides = physics && collisionMask != LayerMask::None() && !particles_.Empty();
    if (collides) FindCandidates(dt, *physics);
    if (!collides || candidates_.empty()) {
        for (size_t i = 0; i < x.size(); ++i) {
            x[i] += vx[i] * dt;
            y[i] += vy[i] * dt;
        }
        return;
    }
    // Backwards, so that a particle that dies swaps in one already moved.
    for (size_t i = x.size(); i-- > 0;) {
        const Vector2 p0 = particles_.Position(i);
        const Vector2 p1 = p0 + particles_.Velocity(i) * dt;
        if (!Collide(i, p0, p1, *physics, hits)) particles_.SetPosition(i, p1);
    }
}

void ParticleSystem::FindCandidates(float dt, const PhysicsWorld& physics) {
    const std::span<const float> x = std::as_const(particles_).X();
    const std::span<const float> y = std::as_const(particles_).Y();
    Bounds2D reach{{x[0], y[0]}, {x[0], y[0]}};
    for (size_t i = 0; i < x.size(); ++i) {
        const Vector2 p0{x[i], y[i]};
        reach = reach.Union(SegmentBounds(p0, p0 + particles_.Velocity(i) * dt));
    }
    found_.clear();
    physics.QueryBounds(reach, collisionMask, collideWithTriggers, found_);
    candidates_.clear();
    for (const Collider2D* c : found_) candidates_.push_back({c, c->Bounds()});
}

bool ParticleSystem::Collide(size_t i, Vector2 p0, Vector2 p1, const PhysicsWorld& physics,
                             std::vector<ParticleHit>& hits) {
    const Bounds2D path = SegmentBounds(p0, p1);
    RaycastHit2D best;
    for (const Candidate& c : candidates_) {
        if (!path.Overlaps(c.bounds)) continue;
        RaycastHit2D hit = physics.RaycastCollider(*c.collider, p0, p1);
        if (!hit && physics.OverlapPoint(*c.collider, p0)) {
            // Emitted inside: struck where it starts.
            hit.collider = const_cast<Collider2D*>(c.collider);
            hit.point = p0;
            // A normal against the motion makes a bounce send the particle straight back.
            hit.normal = -(p1 - p0).Normalized();
            hit.fraction = 0.0f;
        }
        // The nearest strike along the path wins; on a tie, the earlier candidate stays.
        if (hit && (!best || hit.fraction < best.fraction)) best = hit;
    }
    if (!best) return false;
    hits.push_back({best.collider, &GetObject()});
    if (bounce <= 0.0f) {
        particles_.Remove(i);
        // True keeps Move from setting a position at this index, which may now belong to another
        // particle.
        return true;
    }
    const Vector2 v = particles_.Velocity(i);
    // With v (3, -4) and normal (0, 1) the product is -4, giving (3, 4); a bounce of 0.5 then
    // makes it (1.5, 2).
    const Vector2 reflected = v - best.normal * (2.0f * Vector2::Dot(v, best.normal));
    particles_.SetVelocity(i, reflected * bounce);
    // The rest of the step's travel is dropped.
    particles_.SetPosition(i, best.point + best.normal * kSurfaceGap);
    return true;
}

}  // namespace sb
