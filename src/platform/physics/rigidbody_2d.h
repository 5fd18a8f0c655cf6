#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/scene/field_codec.h"

namespace sb {

struct BodyRecord;

enum class RigidbodyType2D {
    kDynamic,    ///< moved by forces, impulses, velocity and contacts
    kKinematic,  ///< moved only by its velocity and MovePosition; pushes dynamic bodies
    kStatic,     ///< never moves by itself
};

enum class ForceMode2D {
    kForce,    ///< a continuous force, acting through the next physics step
    kImpulse,  ///< a change of momentum, applied at once
};

template <>
struct EnumNames<RigidbodyType2D> {
    static std::span<const EnumName> Values();
};
template <>
struct EnumNames<ForceMode2D> {
    static std::span<const EnumName> Values();
};

/// A 2D rigid body. Its object's Transform is the body's pose: the body starts where the object
/// is, an object moved in code moves the body at the next physics step, and a moving body
/// writes its position and rotation back to the Transform after each step. Colliders on the
/// object and its children (down to the next Rigidbody2D) move with it. The world has no
/// gravity. Settings take effect at the next physics step; they go through the setters, so that
/// the world looks only at the bodies that were edited. `Velocity()` always reads the body's
/// velocity as of the last step or the last change from code.
class Rigidbody2D final : public Component {
  public:
    RigidbodyType2D BodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D type) { Edit(bodyType_, type); }
    /// Kilograms; the colliders' shapes only decide how it is spread.
    float Mass() const { return mass_; }
    void SetMass(float mass) { Edit(mass_, mass); }
    /// Velocity damping per second (linear and angular).
    float LinearDrag() const { return linearDrag_; }
    void SetLinearDrag(float drag) { Edit(linearDrag_, drag); }
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag) { Edit(angularDrag_, drag); }
    /// Contacts never turn the body.
    bool FixedRotation() const { return fixedRotation_; }
    void SetFixedRotation(bool fixed) { Edit(fixedRotation_, fixed); }
    /// Sweeps against other moving bodies too, so that fast bodies (bullets) cannot pass
    /// through them between two steps; sweeping against static colliders is always on.
    bool ContinuousCollision() const { return continuousCollision_; }
    void SetContinuousCollision(bool continuous) { Edit(continuousCollision_, continuous); }
    /// World units per second; a new velocity applies at once.
    Vector2 Velocity() const { return velocity_; }
    void SetVelocity(Vector2 newVelocity);
    /// Degrees per second, counter-clockwise; a new one applies at the next step.
    float AngularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(float degreesPerSecond) { Edit(angularVelocity_, degreesPerSecond); }

    /// Moves the body to `position` during the next physics step, colliding on the way (the
    /// body is given the velocity that takes it there in one step, and its own velocity back
    /// afterwards). The last call before a step wins.
    void MovePosition(Vector2 position);
    /// Pushes with a continuous force through the next step, or, with kImpulse, changes the
    /// momentum at once.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::kForce);
    void AddImpulse(Vector2 impulse) { AddForce(impulse, ForceMode2D::kImpulse); }
    /// The body's position: its object's world position.
    Vector2 Position() const;
    bool IsInWorld() const { return record_ != nullptr; }
    /// Sleeping bodies cost nothing until touched, pushed or moved.
    bool IsAwake() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    friend class BodySync;
    /// Called by the setters of settings: the world syncs the body at the next step.
    template <class T>
    void Edit(T& setting, T value) {
        setting = value;
        Edited();
    }
    void Edited();

    BodyRecord* record_ = nullptr;
    RigidbodyType2D bodyType_ = RigidbodyType2D::kDynamic;
    float mass_ = 1.0f;
    float linearDrag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool fixedRotation_ = false;
    bool continuousCollision_ = false;
    Vector2 velocity_;
    float angularVelocity_ = 0.0f;
};

}  // namespace sb
