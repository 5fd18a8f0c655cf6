/*
 * Exposes a rigid body's settings to the scene by name and carries changes from code to the body's
 * record in the world. Most setters store the value and mark the record for the next step, while
 * velocity, forces and waking go straight to it. Without a record, settings and velocity stay in
 * the component's fields, but pushes, moves and waking are dropped.
 */
#include "platform/physics/rigidbody_2d.h"

#include <array>

#include "platform/core/engine.h"
#include "platform/core/service_membership.h"
#include "platform/physics/body_sync.h"
#include "platform/physics/box2d_math.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/type_builder.h"

namespace sb {

namespace {

// Each number must equal the value of its RigidbodyType2D enumerator, so reordering the enum means
// changing this table. Both capitalised and lower-case spellings are listed.
constexpr std::array<EnumName, 6> kBodyTypes{{{"Dynamic", 0},
                                              {"Kinematic", 1},
                                              {"Static", 2},
                                              {"dynamic", 0},
                                              {"kinematic", 1},
                                              {"static", 2}}};
constexpr std::array<EnumName, 4> kForceModes{
    {{"Force", 0}, {"Impulse", 1}, {"force", 0}, {"impulse", 1}}};

}  // namespace

std::span<const EnumName> EnumNames<RigidbodyType2D>::Values() {
    return kBodyTypes;
}
std::span<const EnumName> EnumNames<ForceMode2D>::Values() {
    return kForceModes;
}

SB_REGISTER_COMPONENT(Rigidbody2D) {
    using R = Rigidbody2D;
    // Fields are bound to getters and setters, not to the members, so a value set by name also
    // marks the record or, for velocity, passes the finite check.
    type.Field("bodyType", &R::BodyType, &R::SetBodyType)
        .Field("mass", &R::Mass, &R::SetMass)
        .Field("linearDrag", &R::LinearDrag, &R::SetLinearDrag)
        .Field("angularDrag", &R::AngularDrag, &R::SetAngularDrag)
        .Field("fixedRotation", &R::FixedRotation, &R::SetFixedRotation)
        .Field("continuousCollision", &R::ContinuousCollision, &R::SetContinuousCollision)
        .Field("velocity", &R::Velocity, &R::SetVelocity)
        .Field("angularVelocity", &R::AngularVelocity, &R::SetAngularVelocity)
        .Operation("WakeUp", &Rigidbody2D::WakeUp);
}

void Rigidbody2D::Edited() {
    if (!record_) return;
    // Edit does not compare values, so setting the same one again marks the body too.
    record_->settingsEdited = true;
    record_->sync->MarkEdited(*record_);
}

void Rigidbody2D::OnEnable() {
    JoinService<PhysicsWorld>(*this);
}

void Rigidbody2D::OnDisable() {
    LeaveService<PhysicsWorld>(*this);
}

void Rigidbody2D::MovePosition(Vector2 position) {
    if (record_) record_->sync->MovePosition(*record_, position);
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (!record_) return;
    // With mass 2 and no drag, an impulse of 4 changes the speed by 2 at once; a force of 4 over a
    // 0.02 s step adds 0.04.
    if (mode == ForceMode2D::kImpulse) {
        record_->sync->ApplyImpulse(*record_, force);
    } else {
        record_->sync->AddForce(*record_, force);
    }
}

void Rigidbody2D::SetVelocity(Vector2 newVelocity) {
    // A NaN or infinite component rejects the whole vector and the old velocity stays.
    if (!IsFinite(newVelocity)) return;
    if (record_) {
        record_->sync->SetVelocity(*record_, newVelocity);
    } else {
        velocity_ = newVelocity;
    }
}

Vector2 Rigidbody2D::Position() const {
    // Read from the Transform, not from Box2D, so after a move in code it already gives the new
    // place while the body follows at the next step.
    return GetObject().GetTransform().Position().XY();
}

bool Rigidbody2D::IsAwake() const {
    // A body outside the world reads as not awake.
    return record_ && record_->body->IsAwake();
}

void Rigidbody2D::WakeUp() {
    if (record_) record_->body->SetAwake(true);
}

}  // namespace sb
