#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/pathfinding/grid_map.h"
#include "platform/pathfinding/grid_pathfinder.h"
#include "platform/physics/layer_mask.h"

namespace sb {

class Engine;
class PhysicsWorld;

/// The bot's two path searches, which may outlive a level: a search keeps the tables of the
/// grids it saw last, so a level played again or a door shut again costs no new table.
struct BotPathSearches {
    /// On the level's grid with the backward doorways closed.
    GridPathfinder plain;
    /// On that grid kept a cell off the walls; preferred while it is not much longer.
    GridPathfinder wide;
};

/// How the autoplay bot gets about one level: paths round the walls on the level's grid, lines
/// of sight, the way back from threats, a sidestep when it pushes into something, and the
/// way to the forward doorway. Holds what it learns of the level, so it lives as long as the
/// level does.
class BotNavigator {
  public:
    /// `searches` outlive the navigator (null: it keeps its own).
    explicit BotNavigator(Engine& engine, BotPathSearches* searches = nullptr);
    ~BotNavigator();

    /// Joystick direction toward `goal` along a path round the walls.
    Vector2 Steer(Vector2 me, Vector2 goal);
    /// Keeps to `goal` as Steer does, for a caller that wants no direction: the path search
    /// this asks for waits until a later Steer keeps to the same path, and is dropped when
    /// that one searches anew.
    void Track(Vector2 me, Vector2 goal);
    /// Toward the forward doorway; nothing when the level has none.
    std::optional<Vector2> TowardExit(Vector2 me);
    /// Keeps to the forward doorway as TowardExit does, wanting no direction (see Track).
    void TrackExit(Vector2 me);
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
    /// The grid kept current and the path refreshed when due, as a step toward `goal` from
    /// `me`; false when the level has no grid.
    bool Follow(Vector2 me, Vector2 goal);
    /// Makes the search that Follow put off, and the steps since.
    void SettleSearch();
    /// Drops the waypoints reached from `me`, the last one kept.
    void DropReached(Vector2 me);
    std::optional<Vector2> ExitDoor() const;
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
    std::unique_ptr<BotPathSearches> ownSearches_;
    BotPathSearches& searches_;
    /// The wide search is on the grid of `gridVersion_`; the plain one too when current.
    bool searchesBuilt_ = false;
    bool plainCurrent_ = false;
    std::uint64_t gridVersion_ = 0;
    std::vector<Vector2> path_;
    Vector2 pathGoal_;
    double pathTime_ = -1.0;
    /// A search Follow put off (to pathGoal_), and where the bot stood at each step since (the
    /// first where it searched), for the waypoints those steps reached.
    bool searchPending_ = false;
    std::vector<Vector2> stepsSinceSearch_;
    Vector2 lastSpot_;
    double lastSpotTime_ = 0.0;
    double unstickUntil_ = -1.0;
    Vector2 unstickDirection_;
    int unstickTurn_ = 1;
};

}  // namespace sb
