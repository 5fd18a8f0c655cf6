/*
 * Pushes a rigid body along paths that are refreshed during the chase. Update waits until the
 * chase may begin and launches RefreshPath, which calls UpdatePath at intervals; results come back
 * through OnPathComplete. FixedUpdate steers by aim, currentWaypoit and waypointCount, which
 * OnPathComplete and AimAt keep in step with path. Once set, tracking stays set, so a target that
 * leaves the range is still followed.
 */
#include "enemies/enemy_ai.h"

#include <limits>

#include "platform/core/engine.h"
#include "platform/pathfinding/path_request_agent.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/scene/type_builder.h"
#include "state/difficulty_effects.h"
#include "state/game_names.h"

namespace sb {

SB_REGISTER_COMPONENT(EnemyAI) {
    type.Field(SB_FIELD(target))
        .Field(SB_FIELD(enemyGFX))
        .Field(SB_FIELD(trackingRange))
        .Field(SB_FIELD(speed))
        .Field(SB_FIELD(nextWaypointDistance))
        .Field(SB_FIELD(canMove))
        .Field(SB_FIELD(reachedEndOfPath))
        .Field(SB_FIELD(drawTrackingRange))
        .Field(SB_FIELD(dontRequireRange))
        .Field(SB_FIELD(locked))
        .Operation("UpdatePath", &EnemyAI::UpdatePath);
}

namespace {

constexpr float kRefreshInterval = 0.5f;
/// Force components this small leave the sprite facing as it was.
constexpr float kFacingThreshold = 0.01f;

}  // namespace

void EnemyAI::Start() {
    pathAgent = GetComponent<PathRequestAgent>();
    // An enemy authored without one still finds its way.
    if (!pathAgent) pathAgent = &GetObject().AddComponent<PathRequestAgent>();
    rb = GetComponent<Rigidbody2D>();
    canMove = false;
    if (!target) target.Reset(GetEngine().FindWithTag(names::kPlayerTag));
    speed += DifficultyEffects::Saved().enemySpeedChange;
}

void EnemyAI::OnEnable() {
    // Deactivation stops routines; a follower that had noticed its target keeps following.
    if (tracking && !GetEngine().Routines().IsRunning(refresh))
        refresh = StartRoutine(RefreshPath());
}

void EnemyAI::Update() {
    // locked is read only here: it keeps a chase from starting but does not stop one under way.
    if (tracking || locked || !canMove || path || !pathAgent || !pathAgent->IsDone()) return;
    // Distance is infinite without a target, so a finite range fails. With dontRequireRange the
    // routine starts anyway, and UpdatePath does nothing until a target exists.
    if (!dontRequireRange && Distance() > trackingRange) return;
    tracking = true;
    refresh = StartRoutine(RefreshPath());
}

void EnemyAI::FixedUpdate() {
    if (!path || !canMove) return;
    if (currentWaypoit >= waypointCount) {
        reachedEndOfPath = true;
        return;
    }
    reachedEndOfPath = false;

    const Vector2 w = aim;
    const Vector2 p = BodyPosition();
    // The direction has length 1, so the distance to the waypoint does not change the push: speed
    // 3 and a step of 0.02 seconds give 0.06.
    const Vector2 force = (w - p).Normalized() * speed * GetEngine().Time().fixedDeltaTime;
    if (rb) rb->AddForce(force);
    // Advances at most one waypoint per step. After the last one the index equals waypointCount,
    // and the check above stops the push until a new path arrives.
    if (Vector2::Distance(p, w) < nextWaypointDistance) AimAt(currentWaypoit + 1);

    if (!enemyGFX) return;
    if (force.x >= kFacingThreshold)
        enemyGFX->SetLocalScale({-1.0f, 1.0f, 1.0f});
    else if (force.x <= -kFacingThreshold)
        enemyGFX->SetLocalScale({1.0f, 1.0f, 1.0f});
}

float EnemyAI::Distance() const {
    const SceneObject* chased = target.Get();
    if (!chased) return std::numeric_limits<float>::infinity();
    return Vector2::Distance(GetTransform().Position().XY(),
                             chased->GetTransform().Position().XY());
}

void EnemyAI::UpdatePath() {
    const SceneObject* chased = target.Get();
    if (!chased || !pathAgent) return;
    pathAgent->RequestPath(Vector3{BodyPosition()}, chased->GetTransform().Position(),
                           WhileAlive(&EnemyAI::OnPathComplete));
}

void EnemyAI::OnPathComplete(const PathResult& p) {
    if (p.error) return;  // keep steering along the previous path
    path = p;
    // Must precede AimAt, which checks its index against this count. An empty path gives 0, which
    // FixedUpdate treats as the end already reached.
    waypointCount = static_cast<int>(path->waypoints.size());
    AimAt(0);
}

void EnemyAI::AimAt(int index) {
    currentWaypoit = index;
    if (index < waypointCount) aim = path->waypoints[static_cast<std::size_t>(index)];
}

Routine EnemyAI::RefreshPath() {
    for (;;) {
        UpdatePath();
        co_await Wait::Seconds(kRefreshInterval);
    }
}

Vector2 EnemyAI::BodyPosition() const {
    return rb ? rb->Position() : GetTransform().Position().XY();
}

}  // namespace sb
