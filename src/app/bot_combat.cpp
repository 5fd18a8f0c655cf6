#include "app/bot_combat.h"

#include <algorithm>
#include <cmath>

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

void BotCombat::LookAt(Vector2 me, const std::vector<SceneObject*>& enemies) {
    const std::uint64_t frame = engine_.Time().frameCount;
    if (frame == lookFrame_ && me == lookFrom_ && &enemies == lookList_ &&
        enemies.size() == lookCount_)
        return;
    lookFrame_ = frame;
    lookFrom_ = me;
    lookList_ = &enemies;
    lookCount_ = enemies.size();
    sightings_.clear();
    for (SceneObject* enemy : enemies) {
        const Vector2 at = PositionOf(*enemy);
        const float distance = Vector2::Distance(me, at);
        if (std::isnan(distance)) continue;
        sightings_.push_back({enemy, at, distance, static_cast<int>(sightings_.size()), -1});
    }
    std::sort(sightings_.begin(), sightings_.end(), [](const Sighting& a, const Sighting& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.order < b.order;
    });
}

bool BotCombat::Sees(Vector2 me, Sighting& sighting) {
    if (sighting.inSight < 0)
        sighting.inSight =
            BotNavigator::OnScreen(me, sighting.at) && navigator_.InSight(me, sighting.at);
    return sighting.inSight != 0;
}

bool BotCombat::UnderThreat(Vector2 me, const std::vector<SceneObject*>& enemies) {
    LookAt(me, enemies);
    if (!sightings_.empty() && sightings_.front().distance < kCloseThreat) return true;
    for (Sighting& sighting : sightings_) {
        if (!(sighting.distance < kSeenThreat)) break;
        if (Sees(me, sighting)) return true;
    }
    return false;
}

BotCombat::Target BotCombat::Choose(Vector2 me) {
    // Threats are the enemies in sight: one behind a wall has to walk round it first, so
    // enemies in sight count as nearer, and the bot does not stare at a wall.
    Target nearest;
    float nearestDistance = 1e9f;
    int nearestOrder = -1;
    // Ties go to the first in the enemy list; nothing ties with the start.
    const auto nearer = [&](float distance, int order) {
        return distance < nearestDistance ||
               (distance == nearestDistance && nearestOrder >= 0 && order < nearestOrder);
    };
    for (Sighting& sighting : sightings_) {
        // In sight is the nearest an enemy can count, and the ones after are farther.
        if (!nearer(sighting.distance, sighting.order)) break;
        const bool seen = Sees(me, sighting);
        float d = sighting.distance;
        if (!seen) d += 6.0f;
        if (nearer(d, sighting.order)) {
            nearestDistance = d;
            nearestOrder = sighting.order;
            nearest = {sighting.enemy, seen};
        }
    }
    return nearest;
}

const std::vector<Vector2>& BotCombat::InSightWithin(Vector2 me, float radius) {
    near_.clear();
    for (Sighting& sighting : sightings_) {
        if (!(sighting.distance < radius)) break;
        if (Sees(me, sighting)) near_.push_back(sighting.at);
    }
    return near_;
}

float BotCombat::NearestInSightWithin(Vector2 me, float radius) {
    for (Sighting& sighting : sightings_) {
        if (!(sighting.distance < radius)) break;
        if (Sees(me, sighting)) return sighting.distance;
    }
    return 1e9f;
}

void BotCombat::Fight(Vector2 me, const std::vector<SceneObject*>& enemies) {
    LookAt(me, enemies);
    const Target target = Choose(me);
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
    const Vector2 move = Approach(me, target, reach, keepAway);
    controls_.Move(navigator_.Unstick(me, move));

    const Vector2 at = PositionOf(*target.enemy);
    const bool fire = target.inSight && Vector2::Distance(me, at) <= reach && !cooling_;
    const Vector2 toward = (at - me).Normalized();
    // A small deflection turns the player toward the enemy without firing.
    controls_.Aim(fire ? toward : toward * 0.15f);
}

Vector2 BotCombat::Approach(Vector2 me, const Target& target, float reach, float keepAway) {
    const Vector2 at = PositionOf(*target.enemy);
    const float distance = Vector2::Distance(me, at);
    const auto* enemy = target.enemy->GetComponent<EnemyController>();
    const bool ranged = enemy && enemy->isRanged;
    if (cooling_) {
        // Stay out of reach while the flamethrower cools.
        const std::vector<Vector2>& near = InSightWithin(me, 7.0f);
        return near.empty() ? Vector2{} : navigator_.Retreat(me, near);
    }
    // Too close to an enemy in sight, unless it is the spitter being closed in on.
    const float closest = NearestInSightWithin(me, keepAway);
    if (closest < keepAway && !(ranged && closest == distance))
        return navigator_.Retreat(me, InSightWithin(me, keepAway + 1.0f)) * 0.8f;
    // Spitters stand and shoot: close in on them rather than trade volleys.
    if (!target.inSight || distance > reach - 0.4f || (ranged && distance > 1.6f))
        return navigator_.Steer(me, at);
    return {};
}

}  // namespace sb
