#include "app/bot_combat.h"

#include <algorithm>

#include "app/bot_controls.h"
#include "app/bot_navigator.h"
#include "enemies/enemy_controller.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "player/firearm.h"
#include "player/flamethrower_controller.h"
#include "player/player_gun_controller.h"
#include "state/global_controller.h"

namespace sb {

namespace {

// The flame stream reaches about speed x lifetime; fire a little inside that.
constexpr float kFlameReach = 3.3f;
constexpr float kKnifeReach = 1.2f;
constexpr float kGunReach = 11.0f;
// Heat (seconds of firing) at which the bot lets go before the weapon locks up, and the heat it
// waits for before firing again.
constexpr float kHeatLetGo = 2.6f;
constexpr float kHeatResume = 0.9f;
// Enemies nearer than these (the second only when in sight) keep the bot from its errands.
constexpr float kCloseThreat = 4.0f;
constexpr float kSeenThreat = 10.0f;
// Longer than any reload animation.
constexpr double kGiveUpReloadSeconds = 3.0;

Vector2 PositionOf(const SceneObject& object) {
    return object.GetTransform().Position().XY();
}

}  // namespace

struct BotCombat::Target {
    SceneObject* enemy = nullptr;
    bool inSight = false;
};

BotCombat::BotCombat(Engine& engine, BotControls& controls, BotNavigator& navigator,
                     PlayerGunController* guns, SceneObject* reloadButton,
                     SceneObject* switchButton)
    : engine_(engine),
      controls_(controls),
      navigator_(navigator),
      guns_(guns),
      reloadButton_(reloadButton),
      switchButton_(switchButton) {}

double BotCombat::Now() const {
    return engine_.Time().time;
}

void BotCombat::ManageWeapons() {
    PlayerGunController* guns = guns_.Get();
    if (!guns || !guns->HasLoaded() || !guns->activeFirearm) return;
    const Firearm& active = *guns->activeFirearm;
    const int* reserve = guns->PoolOf(active.weaponType);
    const int pool = reserve ? *reserve : 0;
    const double now = Now();
    const bool empty = IsFirearm(active.weaponType) && active.currentAmmo <= 0;
    if (!empty) emptySince_ = -1.0;
    if (empty && emptySince_ < 0) emptySince_ = now;
    // A magazine that reloading does not fill (no rounds come) counts as empty for good.
    const bool hopeless = empty && now - emptySince_ > kGiveUpReloadSeconds;
    // The knife only when nothing else is left: the switch button cycles to the next weapon.
    // The flamethrower is the stand-by while the firearms are dry; picked-up rounds end it.
    const bool backToGuns = active.weaponType == WeaponType::Flamethrower && FirearmHasRounds();
    if (active.weaponType == WeaponType::Mele || backToGuns || (empty && (pool <= 0 || hopeless))) {
        controls_.Press(switchButton_.Get());
    } else if (empty && !guns->IsReloading()) {
        controls_.Press(reloadButton_.Get());
    }
}

bool BotCombat::FirearmHasRounds() const {
    const PlayerGunController* guns = guns_.Get();
    const PlayerSaveState* record = GlobalController::SaveRecord();
    if (!guns || !record) return false;
    for (WeaponType type : {WeaponType::Pistol, WeaponType::Shotgun, WeaponType::Rifle}) {
        if (!record->IsUnlocked(type)) continue;
        const Firearm* firearm = guns->FindFirearm(type);
        const int* pool = guns->PoolOf(type);
        if ((firearm && firearm->currentAmmo > 0) || (pool && *pool > 0)) return true;
    }
    return false;
}

bool BotCombat::UnderThreat(Vector2 me, const std::vector<SceneObject*>& enemies) const {
    for (const SceneObject* enemy : enemies) {
        const Vector2 at = PositionOf(*enemy);
        const float d = Vector2::Distance(me, at);
        if (d < kCloseThreat) return true;
        if (d < kSeenThreat && BotNavigator::OnScreen(me, at) && navigator_.InSight(me, at))
            return true;
    }
    return false;
}

BotCombat::Target BotCombat::Choose(Vector2 me, const std::vector<SceneObject*>& enemies,
                                    std::vector<Vector2>& threats) const {
    // Threats are the enemies in sight: one behind a wall has to walk round it first.
    Target nearest;
    float nearestDistance = 1e9f;
    for (SceneObject* enemy : enemies) {
        const Vector2 at = PositionOf(*enemy);
        const bool seen = BotNavigator::OnScreen(me, at) && navigator_.InSight(me, at);
        if (seen) threats.push_back(at);
        // Enemies in sight count as nearer, so that the bot does not stare at a wall.
        float d = Vector2::Distance(me, at);
        if (!seen) d += 6.0f;
        if (d < nearestDistance) {
            nearestDistance = d;
            nearest = {enemy, seen};
        }
    }
    return nearest;
}

void BotCombat::Fight(Vector2 me, const std::vector<SceneObject*>& enemies) {
    std::vector<Vector2> threats;
    const Target target = Choose(me, enemies, threats);
    if (!target.enemy) {
        controls_.LetGo();
        return;
    }
    const Firearm* active = guns_ ? guns_->activeFirearm : nullptr;
    const auto* flamer = dynamic_cast<const FlamethrowerController*>(active);
    float reach = kGunReach;
    float keepAway = 0.0f;
    if (flamer) {
        reach = kFlameReach;
        keepAway = 2.3f;
        if (flamer->overheatTimer >= kHeatLetGo || flamer->IsOverheated()) cooling_ = true;
        if (cooling_ && flamer->overheatTimer <= kHeatResume && !flamer->IsOverheated())
            cooling_ = false;
    } else if (active && active->weaponType == WeaponType::Mele) {
        reach = kKnifeReach;
    } else {
        keepAway = 3.0f;
        cooling_ = false;
    }
    const Vector2 move = Approach(me, target, threats, reach, keepAway);
    controls_.Move(navigator_.Unstick(me, move));

    const Vector2 at = PositionOf(*target.enemy);
    const bool fire = target.inSight && Vector2::Distance(me, at) <= reach && !cooling_;
    const Vector2 toward = (at - me).Normalized();
    // A small deflection turns the player toward the enemy without firing.
    controls_.Aim(fire ? toward : toward * 0.15f);
}

Vector2 BotCombat::Approach(Vector2 me, const Target& target, const std::vector<Vector2>& threats,
                            float reach, float keepAway) const {
    const Vector2 at = PositionOf(*target.enemy);
    const float distance = Vector2::Distance(me, at);
    const auto* enemy = target.enemy->GetComponent<EnemyController>();
    const bool ranged = enemy && enemy->isRanged;
    float closest = 1e9f;
    for (Vector2 t : threats) closest = std::min(closest, Vector2::Distance(me, t));
    const auto within = [&](float radius) {
        std::vector<Vector2> near;
        for (Vector2 t : threats)
            if (Vector2::Distance(me, t) < radius) near.push_back(t);
        return near;
    };
    if (cooling_) {
        // Stay out of reach while the flamethrower cools.
        const std::vector<Vector2> near = within(7.0f);
        return near.empty() ? Vector2{} : navigator_.Retreat(me, near);
    }
    if (closest < keepAway && !(ranged && closest == distance))
        return navigator_.Retreat(me, within(keepAway + 1.0f)) * 0.8f;
    // Spitters stand and shoot: close in on them rather than trade volleys.
    if (!target.inSight || distance > reach - 0.4f || (ranged && distance > 1.6f))
        return navigator_.Steer(me, at);
    return {};
}

}  // namespace sb
