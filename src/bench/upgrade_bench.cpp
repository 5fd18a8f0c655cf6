/*
 * Drives a panel on which the player previews firearms and earns a level through the rewarded
 * button. The level-over event sets canUpgrade, EnableUpgradeUI then toggles the panel, and
 * ChangeWeapon stores previewed and SelectedUpgrade for the firearm on show. When the button
 * reports FinishedAd, RefusalReason judges that stored preview, and only an empty answer lets the
 * upgrade reach the saved stats. The bench then stores its level number under the world's key,
 * which CheckIfUsed compares at later openings.
 */
#include "bench/upgrade_bench.h"

#include <cmath>
#include <cstdio>

#include "bench/rewarded_ads_button.h"
#include "level/interactable.h"
#include "level/level_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/number_text.h"
#include "platform/core/preference_store.h"
#include "platform/core/scene_object.h"
#include "platform/scene/type_builder.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "player/player_controller.h"
#include "state/game_names.h"
#include "state/global_controller.h"

namespace sb {

SB_REGISTER_COMPONENT(UpgradeBench) {
    type.Field(SB_FIELD(unlimitedUse))
        .Field(SB_FIELD(UpgradeUI))
        .Field(SB_FIELD(damageSlider))
        .Field(SB_FIELD(rateOfFireSlider))
        .Field(SB_FIELD(magazineCapacitySlider))
        .Field(SB_FIELD(CharacterImage))
        .Field(SB_FIELD(charPistol))
        .Field(SB_FIELD(charRifle))
        .Field(SB_FIELD(charShotgun))
        .Field(SB_FIELD(damageIncrease))
        .Field(SB_FIELD(magazineCapIncrease))
        .Field(SB_FIELD(rateOfFireIncrease))
        .Field(SB_FIELD(weaponTitle))
        .Field(SB_FIELD(audioSource))
        .Field(SB_FIELD(upgradeSound))
        .Operation("EnableUpgradeUI", &UpgradeBench::EnableUpgradeUI)
        .Operation("DisableUpgradeUI", &UpgradeBench::DisableUpgradeUI);
}

namespace {

/// Two decimals with no zero before the point: 0.05 reads ".05", 1.5 reads "1.50".
std::string TwoDecimalsNoLeadingZero(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
    std::string text = buffer;
    if (text.starts_with("0.")) text.erase(0, 1);
    // The sign stays and only the zero after it goes: -0.05 becomes "-.05".
    if (text.starts_with("-0.")) text.erase(1, 1);
    return text;
}

// This helper and the next three skip a null pointer, so a bench with some widgets left unset
// still fills the others.
void SetText(Text* widget, std::string text) {
    if (widget) widget->SetText(std::move(text));
}

void SetValue(Slider* slider, float value) {
    if (slider) slider->SetValue(value);
}

void SetMaximum(Slider* slider, float maximum) {
    if (slider) slider->SetMaxValue(maximum);
}

void ShowObject(SceneObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

// Also false without a global controller or when the type has no unlock flag, so an unknown state
// counts as locked and RefusalReason turns the upgrade down.
bool IsUnlocked(WeaponType type) {
    if (!GlobalController::instance) return false;
    const bool* flag = GlobalController::instance->playerSaveState.UnlockFlagOf(type);
    return flag && *flag;
}

}  // namespace

// Each object looked up here may be absent, which is why the later methods test for null.
// canUpgrade starts at false, so the level-over event has to arrive before the panel can open.
void UpgradeBench::Awake() {
    levelController = FindComponentWithTag<LevelController>(names::kLevelControllerTag);
    if (levelController)
        Listen(levelController->levelOverEvent, &UpgradeBench::LevelCompletedHandler);
    player = FindComponentWithTag<PlayerController>(names::kPlayerTag);
    rewardedAds = GetComponent<RewardedAdsButton>();
    if (rewardedAds) Listen(rewardedAds->FinishedAd, &UpgradeBench::FinishedAd);
    ShowObject(UpgradeUI, false);
    interactable = GetComponent<Interactable>();
    canUpgrade = false;
}

// Needs the levelController found in Awake; without one the bench counts as unused.
void UpgradeBench::Start() {
    hasBeenUsed = CheckIfUsed();
}

std::string UpgradeBench::BenchKey() const {
    return names::UpgradeBenchKey(levelController ? levelController->world : std::string());
}

bool UpgradeBench::CheckIfUsed() const {
    if (unlimitedUse || !levelController) return false;
    // The stored number is the level whose bench was used last in this world: with 3 stored,
    // levels 1 to 3 count as used and level 4 is free. A missing entry reads as 0, which leaves
    // level 1 free.
    return GetEngine().Prefs().GetInt(BenchKey(), 0) >= levelController->lvl;
}

bool UpgradeBench::PanelOpen() const {
    return UpgradeUI && UpgradeUI->ActiveSelf();
}

void UpgradeBench::LevelCompletedHandler() {
    canUpgrade = true;
    if (interactable) interactable->LevelCompleteHandler();
}

// With the panel closed there are three outcomes: it opens if the level is won and the bench
// unused, a used bench publishes a message whether or not the level is won, and an unused bench
// before the win does nothing.
void UpgradeBench::EnableUpgradeUI() {
    if (PanelOpen()) {
        DisableUpgradeUI();
        return;
    }
    const bool used = CheckIfUsed();
    if (canUpgrade && !used) {
        // The player lock and the hidden otherUI last until DisableUpgradeUI undoes both, so any
        // new way of closing the panel has to go through it.
        if (player) player->LockPlayer();
        ShowObject(UpgradeUI, true);
        if (levelController) ShowObject(levelController->otherUI, false);
    } else if (used) {
        if (levelController) levelController->PublishMessage("Bench has already been used");
    }
}

void UpgradeBench::DisableUpgradeUI() {
    if (player) player->playerLocked = false;
    ShowObject(UpgradeUI, false);
    if (levelController) ShowObject(levelController->otherUI, true);
}

void UpgradeBench::ChangeWeapon(WeaponStats stats) {
    previewed = stats.weaponType;
    // Looks one level above the given stats: level 2 asks for row 3. A null result, from the table
    // or for want of a global controller, selects the top-level display and later makes
    // RefusalReason refuse.
    SelectedUpgrade = GlobalController::instance
                          ? GlobalController::instance->weaponDictionary.FindRow(stats.weaponType,
                                                                                 stats.level + 1)
                          : nullptr;
    if (SelectedUpgrade)
        ShowNextLevel(stats, *SelectedUpgrade);
    else
        ShowTopLevel(stats);
    ShowType(stats.weaponType);
}

void UpgradeBench::ShowNextLevel(const WeaponStats& current, const WeaponStats& next) {
    SetText(weaponTitle,
            WeaponTypeName(current.weaponType) + " lvl " + std::to_string(current.level));
    // The bars show the two levels' sum, so that the next level's share stands out.
    SetValue(damageSlider, current.damage + next.damage);
    // The next level's rate cancels out, so this bar ends at the current rate: 0.45 + (0.50 -
    // 0.45) is 0.50.
    SetValue(rateOfFireSlider, next.rateOfFire + (current.rateOfFire - next.rateOfFire));
    SetValue(magazineCapacitySlider, static_cast<float>(current.magazineSize + next.magazineSize));
    SetText(damageIncrease, '+' + ShortestText(next.damage - current.damage));
    // Current minus next, the reverse of the other two labels, because a lower value is the gain
    // here: going from 0.50 to 0.45 shows ".05".
    SetText(rateOfFireIncrease, TwoDecimalsNoLeadingZero(current.rateOfFire - next.rateOfFire));
    SetText(magazineCapIncrease, '+' + std::to_string(next.magazineSize - current.magazineSize));
}

void UpgradeBench::ShowTopLevel(const WeaponStats& current) {
    // The table has no higher row: the current stats, nothing to gain.
    SetText(weaponTitle, WeaponTypeName(current.weaponType) + " lvl " +
                             std::to_string(current.level) + " (maximum level)");
    SetValue(damageSlider, current.damage);
    SetValue(rateOfFireSlider, current.rateOfFire);
    SetValue(magazineCapacitySlider, static_cast<float>(current.magazineSize));
    SetText(damageIncrease, "+0");
    // The same text that TwoDecimalsNoLeadingZero gives for zero.
    SetText(rateOfFireIncrease, ".00");
    SetText(magazineCapIncrease, "+0");
}

void UpgradeBench::ShowType(WeaponType type) {
    switch (type) {
        case WeaponType::Pistol:
            if (CharacterImage) CharacterImage->SetSprite(charPistol);
            SetMaximum(damageSlider, 30.0f);
            break;
        case WeaponType::Shotgun:
            if (CharacterImage) CharacterImage->SetSprite(charShotgun);
            SetMaximum(damageSlider, 30.0f);
            break;
        case WeaponType::Rifle:
            if (CharacterImage) CharacterImage->SetSprite(charRifle);
            SetMaximum(damageSlider, 50.0f);
            SetMaximum(magazineCapacitySlider, 60.0f);
            break;
        default:
            break;
    }
}

std::string UpgradeBench::RefusalReason() const {
    // previewed is tested before it is dereferenced. An empty result at the end promises a firearm
    // and a non-null SelectedUpgrade, which FinishedAd dereferences without a test of its own.
    if (!previewed || !IsFirearm(*previewed)) return "Choose a firearm to upgrade";
    const std::string name = WeaponTypeName(*previewed);
    // A locked firearm's level is reset when it is picked up, which would waste the bench.
    if (!IsUnlocked(*previewed)) return name + " is not unlocked yet";
    if (!SelectedUpgrade) return name + " is already at its maximum level";
    return {};
}

void UpgradeBench::FinishedAd() {
    GlobalController* global = GlobalController::instance;
    const std::string refusal = RefusalReason();
    // Without a global controller IsUnlocked is false, so refusal has text whenever this branch is
    // taken.
    if (!refusal.empty() || !global) {
        // Nothing is granted and the bench stays unused: the player may pick another firearm.
        if (levelController) levelController->PublishMessage(refusal);
        return;
    }
    const WeaponType type = SelectedUpgrade->weaponType;
    std::optional<WeaponStats>* saved = global->playerSaveState.StatsOf(type);
    if (saved && saved->has_value()) {
        // Counted from the saved stats, not from the previewed row: a saved level of 2 becomes 3,
        // and the global controller receives the same number.
        const int level = (*saved)->level + 1;
        (*saved)->level = level;
        global->UpgradeWeapon(type, level);
        if (audioSource && upgradeSound) audioSource->PlayOneShot(upgradeSound);
        if (levelController)
            levelController->PublishMessage(WeaponTypeName(type) + " upgraded to level " +
                                            std::to_string(level));
    }
    DisableUpgradeBench();
}

// With unlimitedUse the flag and the stored level are still written, but CheckIfUsed returns
// before reading the store, so the panel can open again.
void UpgradeBench::DisableUpgradeBench() {
    hasBeenUsed = true;
    if (levelController) GetEngine().Prefs().SetInt(BenchKey(), levelController->lvl);
    DisableUpgradeUI();
}

}  // namespace sb
