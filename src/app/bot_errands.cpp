#include "app/bot_errands.h"

#include <algorithm>

#include "app/bot_controls.h"
#include "app/bot_navigator.h"
#include "bench/upgrade_bench.h"
#include "level/interactable.h"
#include "level/interaction_point.h"
#include "platform/core/engine.h"
#include "platform/core/preference_store.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/render/sprite_renderer.h"
#include "player/ammo_box.h"
#include "player/medkit.h"
#include "player/weapon_pickup.h"
#include "state/game_names.h"

namespace sb {

namespace {

// A place not reached in this long is out of reach (behind a gate, say) and left alone.
constexpr double kGiveUpSeconds = 12.0;
// Calls further apart than this had a fight in between.
constexpr double kRunGapSeconds = 0.25;
// Weapons are worth a detour: they count as this much nearer.
constexpr float kWeaponPull = 8.0f;

Vector2 PlaceOf(const SceneObject& object) {
    return object.GetTransform().Position().XY();
}

bool Showing(const SceneObject& object) {
    const auto* sprite = object.GetComponent<SpriteRenderer>();
    return sprite && sprite->IsActiveAndEnabled();
}

}  // namespace

BotErrands::BotErrands(Engine& engine, BotControls& controls, BotNavigator& navigator,
                       SceneObject* interactButton)
    : engine_(engine),
      controls_(controls),
      navigator_(navigator),
      interactButton_(interactButton) {}

double BotErrands::Now() const {
    return engine_.Time().time;
}

bool BotErrands::Given(const SceneObject* object) const {
    return std::any_of(given_.begin(), given_.end(),
                       [&](const Weak<SceneObject>& g) { return g == object; });
}

std::vector<BotErrands::Errand> BotErrands::Open(bool fightRunning) const {
    std::vector<Errand> open;
    auto add = [&](SceneObject& object, bool weapon, bool usesButton) {
        if (!Given(&object)) open.push_back({&object, PlaceOf(object), weapon, usesButton});
    };
    for (auto* pickup : engine_.FindObjectsOfType<WeaponPickup>())
        if (Showing(pickup->GetObject())) add(pickup->GetObject(), true, false);
    for (auto* box : engine_.FindObjectsOfType<AmmoBox>())
        if (Showing(box->GetObject())) add(box->GetObject(), false, false);
    for (auto* kit : engine_.FindObjectsOfType<Medkit>())
        if (Showing(kit->GetObject())) add(kit->GetObject(), false, false);
    // Switches, and the bench once the win has opened it and while it is unused; its panel is
    // answered as a blocking screen.
    for (auto* use : engine_.FindObjectsOfType<Interactable>()) {
        if (!use->CanInteract()) continue;
        const auto* bench = use->GetComponent<UpgradeBench>();
        if (!bench || (bench->canUpgrade && !bench->hasBeenUsed))
            add(use->GetObject(), false, true);
    }
    // Zones answer only while the fight runs.
    if (!fightRunning) return open;
    const bool prompts = engine_.Prefs().GetInt(std::string(names::kShowTutorial), 0) == 1;
    for (auto* zone : engine_.FindObjectsOfType<InteractionPoint>())
        if (!zone->used && (prompts || !zone->useForTutorial)) add(zone->GetObject(), false, false);
    return open;
}

bool BotErrands::Run(Vector2 me, bool fightRunning) {
    const std::vector<Errand> open = Open(fightRunning);
    const Errand* next = nullptr;
    float best = 1e9f;
    for (const Errand& errand : open) {
        float d = Vector2::Distance(me, errand.at) - (errand.weapon ? kWeaponPull : 0.0f);
        // Keep to the errand under way, so that two at the same distance do not take turns.
        if (errand.object == current_.Get()) d -= 2.0f;
        if (d < best) {
            best = d;
            next = &errand;
        }
    }
    if (!next) return false;
    const double now = Now();
    if (next->object != current_.Get()) {
        current_ = next->object.Get();
        spentOnCurrent_ = 0.0;
    } else if (now - lastRun_ < kRunGapSeconds) {
        spentOnCurrent_ += now - lastRun_;  // time in fights does not count
    }
    lastRun_ = now;
    if (spentOnCurrent_ > kGiveUpSeconds) {
        given_.push_back(current_);
        current_ = nullptr;
        return true;
    }
    controls_.Aim({});
    if (next->usesButton && UseSwitch(*next)) return true;
    controls_.Move(navigator_.Unstick(me, navigator_.Steer(me, next->at)));
    return true;
}

void BotErrands::Forget() {
    given_.clear();
    current_ = nullptr;
    spentOnCurrent_ = 0.0;
}

bool BotErrands::UseSwitch(const Errand& errand) {
    SceneObject* object = errand.object.Get();
    const auto* use = object ? object->GetComponent<Interactable>() : nullptr;
    if (!use || !use->InRange()) return false;
    // In reach: stand still and tap the interact button, once.
    controls_.Move({});
    if (controls_.Press(interactButton_.Get())) given_.push_back(object);
    return true;
}

}  // namespace sb
