#pragma once

#include <optional>
#include <string>

#include "level/level_bench.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/weak.h"
#include "state/weapon_stats.h"

namespace sb {

class Image;
class Interactable;
class LevelController;
class PlayerController;
class RewardedAdsButton;
class SceneObject;
class Slider;
class AudioSource;
class Text;

/// The level's upgrade bench. Once the level is won its panel opens through the bench's
/// interactable; the tabs preview each unlocked firearm's next level, and confirming raises
/// that firearm by one level. The bench is then used up for this level and every earlier
/// level of the world (the world's bench key holds the level that granted last).
class UpgradeBench : public Component, public LevelBench {
  public:
    /// The bench never counts as used: every opening can grant an upgrade.
    bool unlimitedUse = false;
    /// The level has been won in this visit of the scene.
    bool canUpgrade = false;
    /// The bench counts as used (the doorways read it).
    bool hasBeenUsed = false;
    bool HasBeenUsed() const override { return hasBeenUsed; }
    /// The panel; hidden at creation.
    SceneObject* UpgradeUI = nullptr;
    Slider* damageSlider = nullptr;
    Slider* rateOfFireSlider = nullptr;
    Slider* magazineCapacitySlider = nullptr;
    /// Shows the character holding the previewed firearm.
    Image* CharacterImage = nullptr;
    std::string charPistol;
    std::string charRifle;
    std::string charShotgun;
    Text* damageIncrease = nullptr;
    Text* magazineCapIncrease = nullptr;
    Text* rateOfFireIncrease = nullptr;
    /// Name and current level of the previewed firearm.
    Text* weaponTitle = nullptr;
    /// Heard when a firearm is raised (not when the grant is refused).
    AudioSource* audioSource = nullptr;
    AudioClipHandle upgradeSound;
    /// The weapon-table row of the previewed firearm's next level; null when there is none.
    const WeaponStats* SelectedUpgrade = nullptr;

    void Awake() override;
    void Start() override;

    /// Opens the panel, or closes it when it is open (bound to the interactable's event).
    void EnableUpgradeUI();
    void DisableUpgradeUI();
    /// Fills the preview for the firearm whose saved stats are `stats`.
    void ChangeWeapon(WeaponStats stats);

    /// The firearm previewed last; none before the first preview.
    std::optional<WeaponType> PreviewedWeapon() const { return previewed; }
    bool PanelOpen() const;

  private:
    void FinishedAd();
    void LevelCompletedHandler();
    void DisableUpgradeBench();
    bool CheckIfUsed() const;
    /// Why the previewed firearm cannot be raised now; empty when it can.
    std::string RefusalReason() const;
    void ShowNextLevel(const WeaponStats& current, const WeaponStats& next);
    void ShowTopLevel(const WeaponStats& current);
    void ShowType(WeaponType type);
    std::string BenchKey() const;

    LevelController* levelController = nullptr;
    Weak<PlayerController> player;
    RewardedAdsButton* rewardedAds = nullptr;
    Interactable* interactable = nullptr;
    std::optional<WeaponType> previewed;
};

}  // namespace sb
