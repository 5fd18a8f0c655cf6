#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/pathfinding/grid_map.h"
#include "platform/physics/layer_mask.h"

namespace sb {

class Engine;
class GridPathfinder;
class PhysicsWorld;

/// How the autoplay bot gets about one level: paths round the walls on the level's grid, lines
/// of sight, the way back from threats, a sidestep when it pushes into something, and the
/// way to the forward doorway. Holds what it learns of the level, so it lives as long as the
/// level does.
class BotNavigator {
  public:
    explicit BotNavigator(Engine& engine);
    ~BotNavigator();

    /// Joystick direction toward `goal` along a path round the walls.
    Vector2 Steer(Vector2 me, Vector2 goal);
    /// Toward the forward doorway; nothing when the level has none.
    std::optional<Vector2> TowardExit(Vector2 me);
    /// Best direction away from the threats, clear of walls.
    Vector2 Retreat(Vector2 me, const std::vector<Vector2>& threats) const;
    /// Within a step of a backward doorway, which would take the bot out of the level.
    bool NearBackwardDoorway(Vector2 at) const;
    /// `wanted`, or a short sidestep once the player has stood pushing for a while.
    Vector2 Unstick(Vector2 me, Vector2 wanted);
    /// Nothing solid on the straight line between the two points.
    bool InSight(Vector2 from, Vector2 to) const;
    /// Within the view round the player: enemies farther off are not looked at.
    static bool OnScreen(Vector2 me, Vector2 at);

  private:
    /// The ways a retreat considers, evenly round the circle.
    static constexpr int kRetreatDirections = 12;
    /// A line looked along in this frame; the walls cannot move before the next physics step.
    struct Sight {
        Vector2 from;
        Vector2 to;
        bool clear;
    };
    LayerMask WallMask() const;
    const PhysicsWorld& Physics() const;
    /// A body as wide as the player's can go `distance` that way.
    bool ClearAhead(Vector2 from, Vector2 direction, float distance) const;
    /// The search on the plain grid, made when first wanted after a grid change.
    GridPathfinder& PlainPaths();
    double Now() const;

    Engine& engine_;
    mutable const PhysicsWorld* physics_ = nullptr;
    mutable std::optional<LayerMask> wallMask_;
    mutable std::vector<Sight> sights_;
    mutable std::uint64_t sightsFrame_ = 0;
    /// Scratch for Retreat: where the backward doorways are.
    mutable std::vector<Vector2> backwardDoors_;
    /// The level's grid with the backward doorways closed, for PlainPaths.
    GridMap closedGrid_;
    std::unique_ptr<GridPathfinder> plainPaths_;
    /// On a grid kept a cell off the walls; preferred while it is not much longer.
    std::unique_ptr<GridPathfinder> widePaths_;
    std::uint64_t gridVersion_ = 0;
    std::vector<Vector2> path_;
    Vector2 pathGoal_;
    double pathTime_ = -1.0;
    Vector2 lastSpot_;
    double lastSpotTime_ = 0.0;
    double unstickUntil_ = -1.0;
    Vector2 unstickDirection_;
    int unstickTurn_ = 1;
};

}  // namespace sb
