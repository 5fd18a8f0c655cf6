#include "platform/physics/rigidbody_2d.h"

#include <array>

#include "platform/core/engine.h"
#include "platform/core/service_membership.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/type_builder.h"

namespace sb {

namespace {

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
    type.Field(SB_FIELD(bodyType))
        .Field(SB_FIELD(mass))
        .Field(SB_FIELD(linearDrag))
        .Field(SB_FIELD(angularDrag))
        .Field(SB_FIELD(fixedRotation))
        .Field(SB_FIELD(continuousCollision))
        .Field(SB_FIELD(velocity))
        .Field(SB_FIELD(angularVelocity))
        .Operation("WakeUp", &Rigidbody2D::WakeUp);
}

void Rigidbody2D::OnEnable() {
    JoinService<PhysicsWorld>(*this);
}

void Rigidbody2D::OnDisable() {
    LeaveService<PhysicsWorld>(*this);
}

void Rigidbody2D::MovePosition(Vector2 position) {
    if (auto* world = GetEngine().FindService<PhysicsWorld>()) world->MovePosition(*this, position);
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    auto* world = GetEngine().FindService<PhysicsWorld>();
    if (!world) return;
    if (mode == ForceMode2D::kImpulse) {
        world->ApplyImpulse(*this, force);
    } else {
        world->AddForce(*this, force);
    }
}

void Rigidbody2D::SetVelocity(Vector2 newVelocity) {
    if (auto* world = GetEngine().FindService<PhysicsWorld>()) {
        world->SetVelocity(*this, newVelocity);
    } else {
        velocity = newVelocity;
    }
}

Vector2 Rigidbody2D::Position() const {
    return GetObject().GetTransform().Position().XY();
}

bool Rigidbody2D::IsAwake() const {
    auto* world = GetEngine().FindService<PhysicsWorld>();
    return world && world->IsAwake(*this);
}

void Rigidbody2D::WakeUp() {
    if (auto* world = GetEngine().FindService<PhysicsWorld>()) world->WakeUp(*this);
}

}  // namespace sb
