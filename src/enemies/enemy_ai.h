#pragma once

#include <optional>

#include "level/any_range_chaser.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/weak.h"
#include "platform/pathfinding/path_result.h"

namespace sb {

class PathRequestAgent;
class Rigidbody2D;
class SceneObject;
class Transform;

/// Chases a target along paths from the path-finding service: once the target has come within
/// `trackingRange` (or at any distance with `dontRequireRange`), asks for a fresh path twice a
/// second for as long as it exists and pushes the rigid body along the latest one, turning the
/// sprite to face the push.
class EnemyAI : public Component, public AnyRangeChaser {
  public:
    /// What is chased; the object tagged "Player" when unset before the first frame.
    Weak<SceneObject> target;
    /// The child holding the sprite; mirrored to face the push.
    Transform* enemyGFX = nullptr;
    /// World units within which the target is noticed.
    float trackingRange = 50.0f;
    /// Strength of the pushing force; adjusted by difficulty before the first frame.
    float speed = 3.0f;
    /// World units: a waypoint closer than this counts as reached.
    float nextWaypointDistance = 1.2f;
    /// May push the enemy; written every frame by the enemy controller.
    bool canMove = false;
    /// The last waypoint of the current path has been passed.
    bool reachedEndOfPath = false;
    /// Editor aid only.
    bool drawTrackingRange = false;
    /// Notice the target at any distance.
    bool dontRequireRange = false;
    /// Never starts following.
    bool locked = false;

    void Start() override;
    void OnEnable() override;
    void Update() override;
    void FixedUpdate() override;

    void ChaseAtAnyRange() override { dontRequireRange = true; }
    /// Distance in the play plane to the target (infinite without one).
    float Distance() const;
    /// Asks for a path from the rigid body to the target.
    void UpdatePath();

    bool IsTracking() const { return tracking; }
    bool HasPath() const { return path.has_value(); }
    const std::optional<PathResult>& CurrentPath() const { return path; }
    int CurrentWaypoint() const { return currentWaypoit; }

  private:
    void OnPathComplete(const PathResult& p);
    Routine RefreshPath();
    Vector2 BodyPosition() const;

    /// Moves on to waypoint `index` of the current path (or past its end).
    void AimAt(int index);

    std::optional<PathResult> path;
    int currentWaypoit = 0;
    /// The current path's waypoint count and its waypoint `currentWaypoit`, kept here so that
    /// a fixed step reads only this component and not the path's own memory elsewhere.
    int waypointCount = 0;
    Vector2 aim{};
    PathRequestAgent* pathAgent = nullptr;
    Rigidbody2D* rb = nullptr;
    /// The refresh has started (once per follower).
    bool tracking = false;
    RoutineHandle refresh;
};

}  // namespace sb
