#pragma once

namespace sb {

class Collider2D;
class SceneObject;

/// One particle striking one collider during a physics step.
struct ParticleHit {
    Collider2D* collider = nullptr;
    /// The particle system's object.
    SceneObject* source = nullptr;
};

}  // namespace sb
