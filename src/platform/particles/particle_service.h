#pragma once

#include <vector>

#include "platform/core/engine_service.h"
#include "platform/particles/particle_hit.h"

namespace sb {

class Engine;
class ParticleSystem;

/// Steps every active particle system each physics step, in the order they became active,
/// and then delivers their particle hits in the order they happened. A hit is not delivered
/// to an object that is inactive by then.
class ParticleService : public EngineService {
  public:
    explicit ParticleService(Engine& engine) : EngineService(engine, ServiceRank::kParticles) {}

    void PhysicsStep(float dt) override;

    void Add(ParticleSystem& system);
    void Remove(ParticleSystem& system);
    /// The active systems, for drawing.
    const std::vector<ParticleSystem*>& Systems() const { return systems_; }

  private:
    void Deliver(const ParticleHit& hit);

    std::vector<ParticleSystem*> systems_;
    std::vector<ParticleHit> hits_;
};

}  // namespace sb
