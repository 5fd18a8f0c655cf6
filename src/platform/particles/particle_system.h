#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/particles/particle_buffer.h"
#include "platform/particles/particle_hit.h"
#include "platform/physics/bounds_2d.h"
#include "platform/physics/layer_mask.h"

namespace sb {

class Collider2D;
class PhysicsWorld;
class Random;

/// Emits particles from its object's position along the object's right axis, within a cone of
/// `spreadAngle` degrees; particles keep their speed and direction (world space, no gravity)
/// and move every physics step until their lifetime ends. Particles collide as points with
/// the colliders on `collisionMask` layers: a hit calls OnParticleCollision(source) on the
/// components of the struck collider's object (and of its body's object when that is another
/// one), with source the particle system's object, once per particle that hits, after the
/// step; the particle then dies, or bounces when `bounce` is above 0. A particle that starts a
/// step inside a collider strikes it at once. Deactivating the system's object removes its
/// particles; Stop lets them fly on.
class ParticleSystem : public Component {
  public:
    /// Particles per second while emitting.
    float emissionRate = 10.0f;
    /// Particles emitted at once each time a cycle starts (Play, and each loop).
    int burstCount = 0;
    /// Seconds of one emission cycle; a system that does not loop stops emitting after one.
    float duration = 5.0f;
    bool looping = true;
    /// Play whenever the object becomes active.
    bool playOnAwake = true;
    int maxParticles = 1000;
    /// World units per second at emission.
    float speed = 5.0f;
    /// Full width of the emission cone, in degrees, centred on the right axis.
    float spreadAngle = 0.0f;
    /// Seconds a particle lives.
    float lifetime = 1.0f;
    /// For drawing: diameter in world units, and colour.
    float size = 0.1f;
    Color color;
    /// Layers whose colliders stop particles; none by default.
    LayerMask collisionMask = LayerMask::None();
    bool collideWithTriggers = false;
    /// Share of the speed a particle keeps when it bounces off a collider; 0 kills it on hit.
    float bounce = 0.0f;

    /// Starts emitting (a cycle and its burst); nothing when already emitting.
    void Play();
    /// Stops emitting; particles already out live out their lifetime.
    void Stop();
    /// Removes every live particle.
    void Clear();
    /// Emits `count` particles at once, emitting or not (within maxParticles).
    void Emit(int count);
    bool IsEmitting() const { return emitting_; }
    /// Emitting, or particles still alive.
    bool IsAlive() const { return emitting_ || !particles_.Empty(); }
    int ParticleCount() const { return static_cast<int>(particles_.Size()); }
    const ParticleBuffer& Particles() const { return particles_; }

    void OnEnable() override;
    void OnDisable() override;

    /// One physics step: ages, emits, moves and collides the particles; appends the hits.
    void Simulate(float dt, const PhysicsWorld* physics, std::vector<ParticleHit>& hits);

  private:
    struct Candidate {
        const Collider2D* collider;
        Bounds2D bounds;
    };
    void Age(float dt);
    void EmitForStep(float dt);
    void EmitOne(Vector2 origin, float degrees, Random& random);
    void Move(float dt, const PhysicsWorld* physics, std::vector<ParticleHit>& hits);
    void FindCandidates(float dt, const PhysicsWorld& physics);
    /// True when particle i hit something on its way from p0 to p1 (and was handled).
    bool Collide(size_t i, Vector2 p0, Vector2 p1, const PhysicsWorld& physics,
                 std::vector<ParticleHit>& hits);

    ParticleBuffer particles_;
    std::vector<Candidate> candidates_;
    std::vector<Collider2D*> found_;
    bool emitting_ = false;
    float cycleTime_ = 0.0f;
    float emitCarry_ = 0.0f;
};

}  // namespace sb
