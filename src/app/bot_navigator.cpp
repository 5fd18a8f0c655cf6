#include "app/bot_navigator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "level/doorway.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/pathfinding/pathfinding_service.h"
#include "platform/physics/physics_world.h"
#include "state/game_names.h"

namespace sb {

namespace {

constexpr double kPathRefreshSeconds = 0.2;

/// Cells next to a blocked one are blocked too, so that paths keep the player's body off the
/// walls' corners.
GridMap Inflated(const GridMap& grid) {
    const int w = grid.Width();
    const int h = grid.Height();
    const std::uint8_t* cells = grid.Cells().data();
    // A row of flags: the cell and its left and right neighbours (those in the grid) are free.
    std::vector<std::uint8_t> rows(grid.Cells().size());
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = cells + static_cast<std::size_t>(y) * w;
        std::uint8_t* across = rows.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x)
            across[x] = row[x] & (x == 0 || row[x - 1]) & (x == w - 1 || row[x + 1]);
    }
    GridMap out = grid;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* across = rows.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const bool free =
                across[x] && (y == 0 || across[x - w]) && (y == h - 1 || across[x + w]);
            if (!free && cells[static_cast<std::size_t>(y) * w + x]) out.SetWalkable({x, y}, false);
        }
    }
    return out;
}

/// The cells round every backward doorway are closed, so that no path and no step back from a
/// fight leads the bot into the level before by mistake.
void CloseBackwardDoorways(Engine& engine, GridMap& grid) {
    constexpr float kKeepOff = 1.5f;
    for (Doorway* doorway : engine.FindObjectsOfType<Doorway>()) {
        if (doorway->progression != Progression::Backward) continue;
        const Vector2 door = doorway->GetTransform().Position().XY();
        const GridCell low = grid.WorldToCell(door - Vector2{kKeepOff, kKeepOff});
        const GridCell high = grid.WorldToCell(door + Vector2{kKeepOff, kKeepOff});
        for (int y = low.y; y <= high.y; ++y)
            for (int x = low.x; x <= high.x; ++x) grid.SetWalkable({x, y}, false);
    }
}

}  // namespace

BotNavigator::BotNavigator(Engine& engine, BotPathSearches* searches)
    : engine_(engine),
      ownSearches_(searches ? nullptr : std::make_unique<BotPathSearches>()),
      searches_(searches ? *searches : *ownSearches_) {}
BotNavigator::~BotNavigator() = default;

double BotNavigator::Now() const {
    return engine_.Time().time;
}

Vector2 BotNavigator::Steer(Vector2 me, Vector2 goal) {
    if (!Follow(me, goal)) return (goal - me).Normalized();
    SettleSearch();
    if (path_.empty()) return (goal - me).Normalized();
    return (path_.front() - me).Normalized();
}

void BotNavigator::Track(Vector2 me, Vector2 goal) {
    Follow(me, goal);
}

bool BotNavigator::Follow(Vector2 me, Vector2 goal) {
    const GridMap& grid = engine_.Service<PathfindingService>().Grid();
    // A copy of the level's grid, made again when a door or gate changes it.
    if (!searchesBuilt_ || grid.Version() != gridVersion_) {
        if (grid.Width() == 0) return false;
        closedGrid_ = grid;
        CloseBackwardDoorways(engine_, closedGrid_);
        plainCurrent_ = false;
        searches_.wide.SetGrid(Inflated(closedGrid_));
        searchesBuilt_ = true;
        gridVersion_ = grid.Version();
        pathTime_ = -1.0;
    }
    const double now = Now();
    if (now - pathTime_ >= kPathRefreshSeconds || Vector2::Distance(goal, pathGoal_) > 1.0f) {
        // A search put off before is dropped: this one replaces its path.
        searchPending_ = true;
        stepsSinceSearch_.clear();
        pathGoal_ = goal;
        pathTime_ = now;
    }
    if (searchPending_) {
        stepsSinceSearch_.push_back(me);
    } else {
        DropReached(me);
    }
    return true;
}

void BotNavigator::SettleSearch() {
    if (!searchPending_) return;
    searchPending_ = false;
    const Vector2 from = stepsSinceSearch_.front();
    PathResult result = searches_.wide.FindPath(from, pathGoal_);
    if (result.error || result.length > 3.0 * Vector2::Distance(from, pathGoal_) + 6.0)
        result = PlainPaths().FindPath(from, pathGoal_);
    path_ = result.error ? std::vector<Vector2>{pathGoal_} : result.waypoints;
    for (Vector2 step : stepsSinceSearch_) DropReached(step);
}

void BotNavigator::DropReached(Vector2 me) {
    while (path_.size() > 1 && Vector2::Distance(me, path_.front()) < 0.35f)
        path_.erase(path_.begin());
}

GridPathfinder& BotNavigator::PlainPaths() {
    if (!plainCurrent_) searches_.plain.SetGrid(closedGrid_);
    plainCurrent_ = true;
    return searches_.plain;
}

std::optional<Vector2> BotNavigator::ExitDoor() const {
    for (Doorway* doorway : engine_.FindObjectsOfType<Doorway>()) {
        if (doorway->progression == Progression::Forward)
            return doorway->GetTransform().Position().XY();
    }
    return std::nullopt;
}

// The last steps go straight in: the doorway itself is no walkable cell of the grid.
constexpr float kStraightToTheDoor = 2.2f;

std::optional<Vector2> BotNavigator::TowardExit(Vector2 me) {
    const std::optional<Vector2> door = ExitDoor();
    if (!door) return std::nullopt;
    return Vector2::Distance(me, *door) < kStraightToTheDoor ? (*door - me).Normalized()
                                                             : Steer(me, *door);
}

void BotNavigator::TrackExit(Vector2 me) {
    const std::optional<Vector2> door = ExitDoor();
    if (door && !(Vector2::Distance(me, *door) < kStraightToTheDoor)) Track(me, *door);
}

bool BotNavigator::NearBackwardDoorway(Vector2 at) const {
    for (Doorway* doorway : engine_.FindObjectsOfType<Doorway>())
        if (doorway->progression == Progression::Backward &&
            Vector2::Distance(at, doorway->GetTransform().Position().XY()) < 2.0f)
            return true;
    return false;
}

Vector2 BotNavigator::Retreat(Vector2 me, const std::vector<Vector2>& threats) const {
    // Each of the directions scores its step's distance from the nearest threat, and open
    // space ahead adds a little (a corner is a trap); the best clear one wins, the first
    // of equals. The walls are looked at only for directions that could still win.
    constexpr float kOpenBonus = 0.75f;
    backwardDoors_.clear();
    for (const Doorway* doorway : engine_.FindObjectsOfType<Doorway>())
        if (doorway->progression == Progression::Backward)
            backwardDoors_.push_back(doorway->GetTransform().Position().XY());
    const auto nearBackward = [&](Vector2 at) {
        return std::any_of(backwardDoors_.begin(), backwardDoors_.end(),
                           [&](Vector2 door) { return Vector2::Distance(at, door) < 2.0f; });
    };
    struct Candidate {
        int turn;
        Vector2 direction;
        float score;
    };
    Candidate candidates[kRetreatDirections];
    int count = 0;
    for (int i = 0; i < kRetreatDirections; ++i) {
        const float angle = static_cast<float>(i) * 2.0f * 3.14159265f / kRetreatDirections;
        const Vector2 direction{std::cos(angle), std::sin(angle)};
        const Vector2 next = me + direction * 1.5f;
        if (nearBackward(next)) continue;
        float score = 1e9f;
        for (Vector2 t : threats) score = std::min(score, Vector2::Distance(next, t));
        candidates[count++] = {i, direction, score};
    }
    // Highest possible score first: once one cannot reach the best found, none after can.
    const auto before = [&](const Candidate& a, const Candidate& b) {
        const float reachA = a.score + kOpenBonus;
        const float reachB = b.score + kOpenBonus;
        return reachA != reachB ? reachA > reachB : a.turn < b.turn;
    };
    for (int a = 1; a < count; ++a) {
        const Candidate moving = candidates[a];
        int b = a;
        for (; b > 0 && before(moving, candidates[b - 1]); --b) candidates[b] = candidates[b - 1];
        candidates[b] = moving;
    }
    Vector2 best;
    float bestScore = -1e9f;
    int bestTurn = -1;
    const auto beats = [&](float score, int turn) {
        return score > bestScore || (score == bestScore && bestTurn >= 0 && turn < bestTurn);
    };
    for (int c = 0; c < count; ++c) {
        const Candidate& candidate = candidates[c];
        if (!beats(candidate.score + kOpenBonus, candidate.turn)) break;
        if (!ClearAhead(me, candidate.direction, 1.6f)) continue;
        float score = candidate.score;
        if (InSight(me, me + candidate.direction * 3.5f)) score += kOpenBonus;
        if (beats(score, candidate.turn)) {
            bestScore = score;
            bestTurn = candidate.turn;
            best = candidate.direction;
        }
    }
    return best;
}

Vector2 BotNavigator::Unstick(Vector2 me, Vector2 wanted) {
    const double now = Now();
    if (now < unstickUntil_) return unstickDirection_;
    if (wanted.Magnitude() < 0.3f || Vector2::Distance(me, lastSpot_) > 0.25f) {
        lastSpot_ = me;
        lastSpotTime_ = now;
        return wanted;
    }
    if (now - lastSpotTime_ > 0.5) {
        // Pushing into something for half a second: slide sideways for a moment.
        unstickTurn_ = -unstickTurn_;
        const Vector2 w = wanted.Normalized();
        unstickDirection_ =
            (Vector2{-w.y, w.x} * static_cast<float>(unstickTurn_) + w * -0.3f).Normalized();
        unstickUntil_ = now + 0.35;
        lastSpotTime_ = now;
        return unstickDirection_;
    }
    return wanted;
}

bool BotNavigator::OnScreen(Vector2 me, Vector2 at) {
    // About what the level's camera shows around the player.
    return std::abs(at.x - me.x) <= 11.0f && std::abs(at.y - me.y) <= 6.5f;
}

bool BotNavigator::InSight(Vector2 from, Vector2 to) const {
    const Vector2 d = to - from;
    const float length = d.Magnitude();
    if (length < 1e-4f) return true;
    // Threat checks and target choice look along the same lines in one frame.
    const std::uint64_t frame = engine_.Time().frameCount;
    if (frame != sightsFrame_) {
        sights_.clear();
        sightsFrame_ = frame;
    }
    for (const Sight& seen : sights_)
        if (seen.from == from && seen.to == to) return seen.clear;
    const bool clear = !Physics().Raycast(from, d / length, length, WallMask());
    sights_.push_back({from, to, clear});
    return clear;
}

const PhysicsWorld& BotNavigator::Physics() const {
    if (!physics_) physics_ = &engine_.Service<PhysicsWorld>();
    return *physics_;
}

LayerMask BotNavigator::WallMask() const {
    // The layers are read once, when the engine starts.
    if (wallMask_) return *wallMask_;
    LayerMask mask = LayerMask::None();
    for (std::string_view name : {names::kWallsLayer, names::kDoorsLayer})
        if (auto layer = engine_.GetLayers().Find(name)) mask = mask.With(*layer);
    wallMask_ = mask;
    return mask;
}

bool BotNavigator::ClearAhead(Vector2 from, Vector2 direction, float distance) const {
    const LayerMask mask = WallMask();
    const PhysicsWorld& physics = Physics();
    // Three rays, the body's width apart, so that a line past a corner counts as blocked.
    const Vector2 side = Vector2{-direction.y, direction.x} * 0.3f;
    for (Vector2 offset : {Vector2{}, side, side * -1.0f}) {
        if (physics.Raycast(from + offset, direction, distance, mask)) return false;
    }
    return true;
}

}  // namespace sb
