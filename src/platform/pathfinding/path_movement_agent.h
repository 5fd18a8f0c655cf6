#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/pathfinding/path_result.h"

namespace sb {

class PathRequestAgent;
class Transform;

/// Follows paths to a destination: re-plans every `repathInterval` seconds of game time
/// through the object's PathRequestAgent (added when missing), and each frame works out the
/// velocity that heads for the current waypoint, slowing down near the end. It moves the
/// object by that velocity when `canMove` is set; either way others can read it (to turn a
/// sprite, or to drive a rigid body).
class PathMovementAgent : public Component {
  public:
    /// What to reach; when none is set, `destination` is used.
    Transform* target = nullptr;
    /// World position to reach when there is no target.
    Vector2 destination{};
    /// Top speed in world units per second.
    float maxSpeed = 3.0f;
    /// Seconds of game time between path requests.
    float repathInterval = 0.5f;
    /// A waypoint closer than this (world units) counts as passed.
    float nextWaypointDistance = 1.0f;
    /// Within this distance (world units) of the last waypoint the end is reached.
    float endReachedDistance = 0.2f;
    /// Speed falls off linearly within this distance (world units) of the end; 0 never slows.
    float slowdownDistance = 0.6f;
    /// Ask for paths.
    bool canSearch = true;
    /// Move the object by the desired velocity each frame.
    bool canMove = true;

    void Start() override;
    void Update() override;

    /// World units per second toward the current waypoint; zero without a path or at the end.
    Vector2 DesiredVelocity() const { return desiredVelocity_; }
    bool HasPath() const { return hasPath_; }
    bool ReachedEndOfPath() const { return reachedEnd_; }
    /// Asks for a path now, unless one is already on its way.
    void SearchPath();

  private:
    Routine Replan();
    void OnPathComplete(const PathResult& result);
    Vector2 Goal() const;
    Vector2 Steer(Vector2 position);

    PathRequestAgent* requests_ = nullptr;
    std::vector<Vector2> waypoints_;
    std::size_t current_ = 0;
    Vector2 desiredVelocity_{};
    bool hasPath_ = false;
    bool reachedEnd_ = false;
};

}  // namespace sb
