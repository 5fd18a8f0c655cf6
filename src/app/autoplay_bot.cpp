#include "app/autoplay_bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "enemies/enemy_controller.h"
#include "level/doorway.h"
#include "level/level_controller.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/input/input_system.h"
#include "platform/pathfinding/grid_pathfinder.h"
#include "platform/pathfinding/pathfinding_service.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/joystick.h"
#include "platform/ui/text.h"
#include "player/firearm.h"
#include "player/flamethrower_controller.h"
#include "player/player_controller.h"
#include "player/player_gun_controller.h"
#include "state/game_names.h"

namespace sb {

namespace {

constexpr double kPathRefreshSeconds = 0.2;
// The bot looks and answers every few frames, about as often as a quick person reacts; the
// joysticks hold their values in between.
constexpr uint64_t kThinkEveryFrames = 3;
constexpr double kPressCooldownSeconds = 0.35;
constexpr double kFailedScreenPause = 0.6;
// The flame stream reaches about speed x lifetime; fire a little inside that.
constexpr float kFlameReach = 3.3f;
constexpr float kKnifeReach = 1.2f;
constexpr float kGunReach = 11.0f;
// Heat (seconds of firing) at which the bot lets go before the weapon locks up, and the heat it
// waits for before firing again.
constexpr float kHeatLetGo = 2.6f;
constexpr float kHeatResume = 0.9f;
// Longer than any reload animation.
constexpr double kGiveUpReloadSeconds = 3.0;

bool IsLevelScene(const std::string& scene) {
    return names::ParseLevelSceneName(scene).level > 0;
}

/// Cells next to a blocked one are blocked too, so that paths keep the player's body off the
/// walls' corners.
GridMap Inflated(const GridMap& grid) {
    GridMap out = grid;
    for (int y = 0; y < grid.Height(); ++y)
        for (int x = 0; x < grid.Width(); ++x) {
            if (grid.IsWalkable({x, y})) continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) out.SetWalkable({x + dx, y + dy}, false);
        }
    return out;
}

}  // namespace

struct AutoplayBot::Level {
    Weak<LevelController> controller;
    Weak<PlayerController> player;
    Weak<PlayerGunController> guns;
    Weak<Joystick> move;
    Weak<Joystick> aim;
    Weak<SceneObject> reloadButton;
    Weak<SceneObject> switchButton;
    bool started = false;
    bool won = false;
    double startTime = 0.0;
    double failedSince = -1.0;
    std::vector<Weak<SceneObject>> enemiesSeen;
    int kills = 0;
    std::unique_ptr<GridPathfinder> plainPaths;
    std::unique_ptr<GridPathfinder> widePaths;
    std::vector<Vector2> path;
    Vector2 pathGoal;
    double pathTime = -1.0;
    bool cooling = false;
    double emptySince = -1.0;
    Vector2 lastSpot;
    double lastSpotTime = 0.0;
    double unstickUntil = -1.0;
    Vector2 unstickDirection;
    int unstickTurn = 1;
};

AutoplayBot::AutoplayBot(Engine& engine)
    : EngineService(engine, ServiceRank::kGame), menus_(engine) {}
AutoplayBot::~AutoplayBot() = default;

void AutoplayBot::EndOfFrame() {
    if (finished_ || ++frames_ % kThinkEveryFrames != 0) return;
    if (GetEngine().ActiveSceneName() != scene_) EnterScene(GetEngine().ActiveSceneName());
    if (IsLevelScene(scene_)) {
        PlayLevel();
    } else {
        PlayLobby();
    }
}

void AutoplayBot::EnterScene(const std::string& scene) {
    scene_ = scene;
    level_.reset();
    // Having won a level and arrived somewhere that is not the next level ends the run: the
    // story's last level leads back to the lobby.
    if (!reports_.empty() && !IsLevelScene(scene)) finished_ = true;
}

void AutoplayBot::PlayLobby() {
    menus_.PlayMenus();
}

void AutoplayBot::PlayLevel() {
    if (menus_.AnswerLevelScreens()) return;
    // A restart loads the same scene again: the old controller is gone.
    if (level_ && !level_->controller) level_.reset();
    if (!level_) {
        auto* controller = GetEngine().FindObjectOfType<LevelController>();
        SceneObject* playerObject = GetEngine().FindWithTag(names::kPlayerTag);
        if (!controller || !playerObject) return;
        level_ = std::make_unique<Level>();
        level_->controller = Weak<LevelController>(controller);
        auto* player = playerObject->GetComponent<PlayerController>();
        level_->player = Weak<PlayerController>(player);
        level_->guns = Weak<PlayerGunController>(playerObject->GetComponent<PlayerGunController>());
        if (player) {
            level_->move = Weak<Joystick>(player->movementJoystick);
            level_->aim = Weak<Joystick>(player->shootingJoystick);
        }
        if (Transform* t = playerObject->GetTransform().Find("HUD/Reload Button"))
            level_->reloadButton = Weak<SceneObject>(&t->GetObject());
        if (Transform* t = playerObject->GetTransform().Find("HUD/Switch Button"))
            level_->switchButton = Weak<SceneObject>(&t->GetObject());
    }
    Level& level = *level_;
    LevelController* controller = level.controller.Get();
    PlayerController* player = level.player.Get();
    if (!controller || !player) return;
    const double now = GetEngine().Time().time;

    if (controller->alertBox && controller->alertBox->ActiveInHierarchy()) {
        if (Transform* cancel =
                controller->alertBox->GetTransform().Find(names::kAlertCancelObject))
            Press(&cancel->GetObject());
        return;
    }
    if (controller->levelFailedScreen && controller->levelFailedScreen->ActiveInHierarchy()) {
        Move(level, {});
        Aim(level, {});
        if (level.failedSince < 0) level.failedSince = now;
        if (now - level.failedSince < kFailedScreenPause) return;
        if (Transform* restart =
                controller->levelFailedScreen->GetTransform().Find("Panel/Restart")) {
            if (pressCooldown_ <= now) ++restartsHere_;
            Press(&restart->GetObject());
        }
        return;
    }
    if (!level.started) {
        // A level cleared before may be won within its own start, so the loaded player
        // counts as a start too.
        const bool loaded = level.guns && level.guns->HasLoaded();
        if (!controller->levelStarted && !loaded) return;
        level.started = true;
        level.startTime = now;
    }
    enemies_ = GetEngine().FindObjectsWithTag(names::kEnemyTag);
    CountKills(level);
    const Vector2 me = player->GetTransform().Position().XY();
    if (!level.won && !controller->levelStarted && enemies_.empty()) {
        level.won = true;
        RecordWin(level);
    }
    if (player->playerLocked) {
        Move(level, {});
        Aim(level, {});
        return;
    }
    ManageWeapons(level);
    if (level.won) {
        WalkOut(level, me);
    } else {
        Fight(level, me);
    }
}

void AutoplayBot::CountKills(Level& level) {
    std::erase_if(level.enemiesSeen, [&](const Weak<SceneObject>& enemy) {
        if (enemy) return false;
        ++level.kills;
        return true;
    });
    if (level.won) return;
    for (SceneObject* enemy : enemies_) {
        const bool known = std::any_of(level.enemiesSeen.begin(), level.enemiesSeen.end(),
                                       [&](const Weak<SceneObject>& w) { return w == enemy; });
        if (!known) level.enemiesSeen.emplace_back(enemy);
    }
}

void AutoplayBot::RecordWin(Level& level) {
    LevelReport report;
    report.scene = scene_;
    report.seconds = GetEngine().Time().time - level.startTime;
    report.enemiesKilled = level.kills;
    report.healthLeft = level.player ? level.player->Health() : 0.0f;
    report.restarts = restartsHere_;
    restartsHere_ = 0;
    reports_.push_back(report);
    if (printReports) {
        std::printf(
            "autoplay: %s won in %.1f s of game time, %d enemies killed, health %.0f left%s\n",
            report.scene.c_str(), report.seconds, report.enemiesKilled, report.healthLeft,
            report.restarts ? (", after " + std::to_string(report.restarts) + " restart(s)").c_str()
                            : "");
        std::fflush(stdout);
    }
}

void AutoplayBot::ManageWeapons(Level& level) {
    PlayerGunController* guns = level.guns.Get();
    if (!guns || !guns->HasLoaded() || !guns->activeFirearm) return;
    const Firearm& active = *guns->activeFirearm;
    const int* reserve = guns->PoolOf(active.weaponType);
    const int pool = reserve ? *reserve : 0;
    const bool firearm = IsFirearm(active.weaponType);
    const double now = GetEngine().Time().time;
    const bool empty = firearm && active.currentAmmo <= 0;
    if (!empty) level.emptySince = -1.0;
    if (empty && level.emptySince < 0) level.emptySince = now;
    // A magazine that reloading does not fill (no rounds come) counts as empty for good.
    const bool hopeless = empty && now - level.emptySince > kGiveUpReloadSeconds;
    // The knife only when nothing else is left: the switch button cycles to the next weapon.
    if (active.weaponType == WeaponType::Mele || (empty && (pool <= 0 || hopeless))) {
        Press(level.switchButton.Get());
    } else if (empty && !guns->IsReloading()) {
        Press(level.reloadButton.Get());
    }
}

void AutoplayBot::Fight(Level& level, Vector2 me) {
    // Threats are the enemies in sight: one behind a wall has to walk round it first.
    std::vector<Vector2> threats;
    SceneObject* nearest = nullptr;
    float nearestDistance = 1e9f;
    bool nearestSeen = false;
    for (SceneObject* enemy : enemies_) {
        const Vector2 at = enemy->GetTransform().Position().XY();
        const bool seen = OnScreen(me, at) && InSight(me, at);
        if (seen) threats.push_back(at);
        // Enemies in sight count as nearer, so that the bot does not stare at a wall.
        float d = Vector2::Distance(me, at);
        if (!seen) d += 6.0f;
        if (d < nearestDistance) {
            nearestDistance = d;
            nearest = enemy;
            nearestSeen = seen;
        }
    }
    if (!nearest) {
        Move(level, {});
        Aim(level, {});
        return;
    }
    const Vector2 target = nearest->GetTransform().Position().XY();
    const float distance = Vector2::Distance(me, target);
    const bool inSight = nearestSeen;
    const auto* enemy = nearest->GetComponent<EnemyController>();
    const bool ranged = enemy && enemy->isRanged;

    const Firearm* active = level.guns ? level.guns->activeFirearm : nullptr;
    const auto* flamer = dynamic_cast<const FlamethrowerController*>(active);
    float reach = kGunReach;
    float keepAway = 0.0f;
    if (flamer) {
        reach = kFlameReach;
        keepAway = 2.3f;
        if (flamer->overheatTimer >= kHeatLetGo || flamer->IsOverheated()) level.cooling = true;
        if (level.cooling && flamer->overheatTimer <= kHeatResume && !flamer->IsOverheated())
            level.cooling = false;
    } else if (active && active->weaponType == WeaponType::Mele) {
        reach = kKnifeReach;
    } else {
        keepAway = 3.0f;
        level.cooling = false;
    }

    float closest = 1e9f;
    for (Vector2 t : threats) closest = std::min(closest, Vector2::Distance(me, t));
    Vector2 move;
    if (level.cooling) {
        // Stay out of reach while the flamethrower cools.
        std::vector<Vector2> near;
        for (Vector2 t : threats)
            if (Vector2::Distance(me, t) < 7.0f) near.push_back(t);
        if (!near.empty()) move = Retreat(me, near);
    } else if (closest < keepAway && !(ranged && closest == distance)) {
        std::vector<Vector2> near;
        for (Vector2 t : threats)
            if (Vector2::Distance(me, t) < keepAway + 1.0f) near.push_back(t);
        move = Retreat(me, near) * 0.8f;
    } else if (!inSight || distance > reach - 0.4f || (ranged && distance > 1.6f)) {
        // Spitters stand and shoot: close in on them rather than trade volleys.
        move = Steer(level, me, target);
    }
    Move(level, Unstick(level, me, move));

    const bool fire = inSight && distance <= reach && !level.cooling;
    const Vector2 toward = (target - me).Normalized();
    // A small deflection turns the player toward the enemy without firing.
    Aim(level, fire ? toward : toward * 0.15f);
}

void AutoplayBot::WalkOut(Level& level, Vector2 me) {
    Aim(level, {});
    Doorway* exit = nullptr;
    for (Doorway* doorway : GetEngine().FindObjectsOfType<Doorway>()) {
        if (doorway->progression == Progression::Forward) {
            exit = doorway;
            break;
        }
    }
    if (!exit) {
        Move(level, {});
        return;
    }
    const Vector2 door = exit->GetTransform().Position().XY();
    // The last steps go straight in: the doorway itself is no walkable cell of the grid.
    Vector2 move =
        Vector2::Distance(me, door) < 2.2f ? (door - me).Normalized() : Steer(level, me, door);
    Move(level, Unstick(level, me, move));
}

Vector2 AutoplayBot::Steer(Level& level, Vector2 me, Vector2 goal) {
    const double now = GetEngine().Time().time;
    if (!level.plainPaths) {
        const GridMap& grid = GetEngine().Service<PathfindingService>().Grid();
        if (grid.Width() == 0) return (goal - me).Normalized();
        level.plainPaths = std::make_unique<GridPathfinder>(grid);
        level.widePaths = std::make_unique<GridPathfinder>(Inflated(grid));
    }
    if (now - level.pathTime >= kPathRefreshSeconds ||
        Vector2::Distance(goal, level.pathGoal) > 1.0f) {
        PathResult result = level.widePaths->FindPath(me, goal);
        if (result.error || result.length > 3.0 * Vector2::Distance(me, goal) + 6.0)
            result = level.plainPaths->FindPath(me, goal);
        level.path = result.error ? std::vector<Vector2>{goal} : result.waypoints;
        level.pathGoal = goal;
        level.pathTime = now;
    }
    while (level.path.size() > 1 && Vector2::Distance(me, level.path.front()) < 0.35f)
        level.path.erase(level.path.begin());
    if (level.path.empty()) return (goal - me).Normalized();
    return (level.path.front() - me).Normalized();
}

Vector2 AutoplayBot::Retreat(Vector2 me, const std::vector<Vector2>& threats) const {
    Vector2 best;
    float bestScore = -1e9f;
    constexpr int kDirections = 12;
    for (int i = 0; i < kDirections; ++i) {
        const float angle = static_cast<float>(i) * 2.0f * 3.14159265f / kDirections;
        const Vector2 direction{std::cos(angle), std::sin(angle)};
        if (!ClearAhead(me, direction, 1.6f)) continue;
        const Vector2 next = me + direction * 1.5f;
        float score = 1e9f;
        for (Vector2 t : threats) score = std::min(score, Vector2::Distance(next, t));
        // Open space ahead is worth a little: a corner is a trap.
        if (InSight(me, me + direction * 3.5f)) score += 0.75f;
        if (score > bestScore) {
            bestScore = score;
            best = direction;
        }
    }
    return best;
}

bool AutoplayBot::OnScreen(Vector2 me, Vector2 at) {
    // About what the level's camera shows around the player.
    return std::abs(at.x - me.x) <= 11.0f && std::abs(at.y - me.y) <= 6.5f;
}

bool AutoplayBot::InSight(Vector2 from, Vector2 to) const {
    const Vector2 d = to - from;
    const float length = d.Magnitude();
    if (length < 1e-4f) return true;
    return !GetEngine().Service<PhysicsWorld>().Raycast(from, d / length, length, WallMask());
}

LayerMask AutoplayBot::WallMask() const {
    LayerMask mask = LayerMask::None();
    for (const char* name : {"Walls", "Doors"})
        if (auto layer = GetEngine().GetLayers().Find(name)) mask = mask.With(*layer);
    return mask;
}

bool AutoplayBot::ClearLine(Vector2 from, Vector2 to) const {
    const Vector2 d = to - from;
    const float length = d.Magnitude();
    if (length < 1e-4f) return true;
    return ClearAhead(from, d / length, length);
}

bool AutoplayBot::ClearAhead(Vector2 from, Vector2 direction, float distance) const {
    const LayerMask mask = WallMask();
    const auto& physics = GetEngine().Service<PhysicsWorld>();
    // Three rays, the body's width apart, so that a line past a corner counts as blocked.
    const Vector2 side = Vector2{-direction.y, direction.x} * 0.3f;
    for (Vector2 offset : {Vector2{}, side, side * -1.0f}) {
        if (physics.Raycast(from + offset, direction, distance, mask)) return false;
    }
    return true;
}

Vector2 AutoplayBot::Unstick(Level& level, Vector2 me, Vector2 wanted) {
    const double now = GetEngine().Time().time;
    if (now < level.unstickUntil) return level.unstickDirection;
    if (wanted.Magnitude() < 0.3f || Vector2::Distance(me, level.lastSpot) > 0.25f) {
        level.lastSpot = me;
        level.lastSpotTime = now;
        return wanted;
    }
    if (now - level.lastSpotTime > 0.5) {
        // Pushing into something for half a second: slide sideways for a moment.
        level.unstickTurn = -level.unstickTurn;
        const Vector2 w = wanted.Normalized();
        level.unstickDirection =
            (Vector2{-w.y, w.x} * static_cast<float>(level.unstickTurn) + w * -0.3f).Normalized();
        level.unstickUntil = now + 0.35;
        level.lastSpotTime = now;
        return level.unstickDirection;
    }
    return wanted;
}

void AutoplayBot::Move(Level& level, Vector2 direction) {
    if (Joystick* stick = level.move.Get())
        GetEngine().Service<InputSystem>().SetJoystick(*stick, direction);
}

void AutoplayBot::Aim(Level& level, Vector2 direction) {
    if (Joystick* stick = level.aim.Get())
        GetEngine().Service<InputSystem>().SetJoystick(*stick, direction);
}

void AutoplayBot::Press(SceneObject* button) {
    const double now = GetEngine().Time().time;
    if (!button || now < pressCooldown_) return;
    GetEngine().Service<InputSystem>().PressButton(*button);
    pressCooldown_ = now + kPressCooldownSeconds;
}

}  // namespace sb
