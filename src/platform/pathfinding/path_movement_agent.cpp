/*
 * Steers an object along paths that it keeps asking for. The Replan routine requests a path at
 * intervals, OnPathComplete swaps in the answer, and Update turns the current waypoint into a
 * velocity through Steer. Following and asking are independent, so the object keeps moving on its
 * old path while a new one is being searched.
 */
#include "platform/pathfinding/path_movement_agent.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/core/weak.h"
#include "platform/pathfinding/path_request_agent.h"
#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(PathMovementAgent) {
    type.Field(SB_FIELD(target))
        .Field(SB_FIELD(destination))
        .Field(SB_FIELD(maxSpeed))
        .Field(SB_FIELD(repathInterval))
        .Field(SB_FIELD(nextWaypointDistance))
        .Field(SB_FIELD(endReachedDistance))
        .Field(SB_FIELD(slowdownDistance))
        .Field(SB_FIELD(canSearch))
        .Field(SB_FIELD(canMove))
        .Operation("SearchPath", &PathMovementAgent::SearchPath);
}

void PathMovementAgent::Start() {
    requests_ = GetComponent<PathRequestAgent>();
    if (!requests_) requests_ = &GetObject().AddComponent<PathRequestAgent>();
    StartRoutine(Replan());
}

Routine PathMovementAgent::Replan() {
    for (;;) {
        if (canSearch) SearchPath();
        // A zero or negative interval from a scene must not spin within one frame.
        co_await Wait::Seconds(std::max(repathInterval, 0.02f));
    }
}

void PathMovementAgent::SearchPath() {
    // Waiting for the pending request matters: a new one would replace it, and if searches took
    // longer than the interval, no path would ever arrive.
    if (!requests_ || !requests_->IsDone()) return;
    // The request agent may outlive this component (it can be removed on its own).
    requests_->RequestPath(GetTransform().Position(), Vector3(Goal()),
                           WhileAlive(&PathMovementAgent::OnPathComplete));
}

Vector2 PathMovementAgent::Goal() const {
    return target ? target->Position().XY() : destination;
}

void PathMovementAgent::OnPathComplete(const PathResult& result) {
    if (result.error) return;  // keep following the previous path
    // Takes its own copy, because the service can hand the same result to several requests.
    waypoints_ = result.waypoints;
    current_ = 0;
    hasPath_ = !waypoints_.empty();
    reachedEnd_ = false;
}

void PathMovementAgent::Update() {
    const Vector2 position = GetTransform().Position().XY();
    desiredVelocity_ = Steer(position);
    if (canMove) {
        const float dt = GetEngine().Time().deltaTime;
        GetTransform().Translate(Vector3(desiredVelocity_ * dt));
    }
}

Vector2 PathMovementAgent::Steer(Vector2 position) {
    // hasPath_ implies at least one waypoint, so the subtraction below cannot wrap around.
    if (!hasPath_) return {};
    const std::size_t last = waypoints_.size() - 1;
    // May pass several close waypoints in one frame but stops at the last, so current_ stays a
    // valid index.
    while (current_ < last &&
           Vector2::Distance(position, waypoints_[current_]) < nextWaypointDistance) {
        ++current_;
    }
    const float toEnd = Vector2::Distance(position, waypoints_[last]);
    // Being near the end is not enough while earlier waypoints remain, as on a path that loops
    // past its goal.
    reachedEnd_ = current_ == last && toEnd <= endReachedDistance;
    if (reachedEnd_) return {};
    float speed = maxSpeed;
    if (current_ == last && slowdownDistance > 0.0f && toEnd < slowdownDistance) {
        // With a top speed of 3 and a slowdown distance of 0.6, being 0.3 away gives 1.5.
        speed *= toEnd / slowdownDistance;
    }
    const Vector2 heading = (waypoints_[current_] - position).Normalized();
    // Never overshoot the end within one frame.
    const float dt = GetEngine().Time().deltaTime;
    // At 0.3 from the end with a frame of 0.5 s, speed 1.5 would cover 0.75; the cap of 0.6 covers
    // exactly 0.3. A zero frame time skips the division.
    if (current_ == last && dt > 0.0f) speed = std::min(speed, toEnd / dt);
    return heading * speed;
}

}  // namespace sb
