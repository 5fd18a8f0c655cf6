/*
 * Exercises the player's weapons in a running level: loading, reloading, rate of fire, switching,
 * collecting and unlocking, and what reaches the save record. A test seeds the record, enters a
 * level, then holds the aim stick to fire while time is stepped. Rounds live in three places that
 * change at different moments: the magazine of a Firearm, the loadout's pools and the record's
 * copies. The ammo text shows the magazine, a slash and the pool.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "level/level_loader.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "player_fixture.h"

namespace sb::testing {
namespace {

class WeaponLoadoutTest : public PlayerTest {
  protected:
    // Counts exact matches among the messages shown, so that a message shown once can be told from
    // one that is repeated.
    int ShownCount(const std::string& message) {
        const auto shown = Messages();
        return static_cast<int>(std::count(shown.begin(), shown.end(), message));
    }
};

// One row holds the rounds before entry and the text and saved pool after it. A pistol magazine
// takes 10: with 3 loaded and 20 in the pool, 7 move over and 13 remain. A pool of 5 is used up at
// 8/0, and a pool of -7 gives nothing and is stored as 0.
struct TopUpCase {
    WeaponType weapon;
    int loaded;
    int pool;
    std::string text;
    int savedPool;
};

TEST_F(WeaponLoadoutTest, LoadingFillsTheSelectedMagazineFromItsPool) {
    for (const TopUpCase& c : {TopUpCase{WeaponType::Pistol, 3, 20, "10/13", 13},
                               TopUpCase{WeaponType::Pistol, 3, 5, "8/0", 0},
                               TopUpCase{WeaponType::Pistol, 3, -7, "3/0", 0},
                               TopUpCase{WeaponType::Rifle, 7, 100, "20/87", 87}}) {
        SCOPED_TRACE(c.text);
        StartGame([&](PlayerSaveState& s) {
            s.unlockedRIfle = true;
            s.lastSelectedWeapon = c.weapon;
            s.loadedPistolAmmo = s.loadedRifleAmmo = c.loaded;
            s.totalPistolAmmo = s.totalRifleAmmo = c.pool;
        });
        EnterLevel();
        EXPECT_EQ(AmmoText(), c.text);
        EXPECT_EQ(
            c.weapon == WeaponType::Pistol ? Record().totalPistolAmmo : Record().totalRifleAmmo,
            c.savedPool);
        // The top-up on entry completes at once and leaves no reload running that would block
        // fire.
        EXPECT_FALSE(Guns().IsReloading());
    }
}

TEST_F(WeaponLoadoutTest, ReloadRefusesFireUntilTheAnimationEnds) {
    StartGame([](PlayerSaveState& s) { s.loadedPistolAmmo = 10; });
    EnterLevel();
    // Lowered after entry, because entering the level would have topped up a smaller saved count.
    Weapon("Pistol").currentAmmo = 4;
    Guns().Reload();
    Aim().SetInput({1.0f, 0.0f});
    // Fire is held through the whole reload, so the absence of bullets shows that the reload
    // itself blocks it. The magazine also stays at 4 until the animation ends.
    StepSeconds(kReloadSeconds - 0.1f);
    EXPECT_TRUE(Bullets().empty());
    EXPECT_EQ(Weapon("Pistol").currentAmmo, 4);

    StepSeconds(0.2f);
    EXPECT_FALSE(Guns().IsReloading());
    // The magazine lacked 6 rounds, and 50 - 6 = 44.
    EXPECT_EQ(Guns().totalPistolAmmo, 44);
    EXPECT_FALSE(Bullets().empty()) << "firing resumes after the reload";
}

TEST_F(WeaponLoadoutTest, HeldFireShootsOncePerRateOfFire) {
    StartGame([](PlayerSaveState& s) {
        s.pistol = WeaponStats{WeaponType::Pistol, 0, 5.0f, 10, 0.25f};
        s.loadedPistolAmmo = 10;
    });
    EnterLevel();
    Aim().SetInput({1.0f, 0.0f});
    StepSeconds(1.0f);
    const int fired = 10 - Weapon("Pistol").currentAmmo;
    // A rate of 0.25 is the time between shots. In one second shots fall near 0, 0.25, 0.5 and
    // 0.75 s, with a fifth possible at the very end.
    EXPECT_GE(fired, 4);
    EXPECT_LE(fired, 5);
}

TEST_F(WeaponLoadoutTest, ALockedPlayerNeitherFiresNorReloadsAndItsShotTimerWaits) {
    StartGame([](PlayerSaveState& s) {
        s.pistol = WeaponStats{WeaponType::Pistol, 0, 5.0f, 10, 0.5f};
        s.loadedPistolAmmo = 10;
    });
    EnterLevel();
    Firearm& pistol = Weapon("Pistol");
    // Below the capacity of 10, so the refused reload had room to fill and only the lock can have
    // stopped it.
    pistol.currentAmmo = 8;
    Player().LockPlayer();
    Aim().SetInput({1.0f, 0.0f});
    StepSeconds(1.0f);
    EXPECT_EQ(pistol.currentAmmo, 8) << "fired while locked";
    Guns().Reload();
    EXPECT_FALSE(Guns().IsReloading()) << "reloaded while locked";

    Player().playerLocked = false;
    Step();
    EXPECT_EQ(pistol.currentAmmo, 7);
    Player().LockPlayer();
    StepSeconds(1.0f);  // twice the time between shots
    Player().playerLocked = false;
    Step();
    EXPECT_EQ(pistol.currentAmmo, 7) << "the shot timer ran while locked";
    // The wait of 0.5 s had barely begun when the lock came, so this much unlocked time is still
    // needed before the next round.
    StepSeconds(0.5f);
    EXPECT_EQ(pistol.currentAmmo, 6);
}

TEST_F(WeaponLoadoutTest, ShotgunReloadsOneShellPerAnimation) {
    StartGame([](PlayerSaveState& s) {
        s.unlockedShotgun = true;
        s.lastSelectedWeapon = WeaponType::Shotgun;
        s.loadedShotgunAmmo = 8;
        s.totalShotgunAmmo = 5;
    });
    EnterLevel();
    // The load's own finish put in the first shell and asked for the next.
    EXPECT_EQ(AmmoText(), "9/4");
    EXPECT_TRUE(Guns().IsReloading());
    EXPECT_EQ(Record().totalShotgunAmmo, 4);

    // The second shell brings the magazine from 9 to its capacity of 10, which ends the chain. The
    // two further animation lengths below show that no third shell is taken although the pool
    // still holds 3.
    StepSeconds(kReloadSeconds + 0.2f);
    EXPECT_EQ(AmmoText(), "10/3");
    EXPECT_FALSE(Guns().IsReloading());
    StepSeconds(2 * kReloadSeconds);
    EXPECT_EQ(AmmoText(), "10/3");
    EXPECT_EQ(Record().totalShotgunAmmo, 3);
}

TEST_F(WeaponLoadoutTest, LastRoundWithAnEmptyPoolSaysSoOnceAndFiresNoMore) {
    StartGame([](PlayerSaveState& s) {
        s.loadedPistolAmmo = 1;
        s.totalPistolAmmo = 0;
    });
    EnterLevel();
    Aim().SetInput({1.0f, 0.0f});
    Step();
    EXPECT_EQ(Bullets().size(), 1u);
    EXPECT_EQ(AmmoText(), "0/0");
    EXPECT_EQ(ShownCount("No Pistol Ammo Left"), 1);

    // Fire stays held, so many further attempts to shoot meet the empty magazine without repeating
    // the message or starting a reload.
    StepSeconds(1.0f);
    EXPECT_EQ(ShownCount("No Pistol Ammo Left"), 1);
    EXPECT_FALSE(Guns().IsReloading());
    EXPECT_EQ(Weapon("Pistol").currentAmmo, 0);
}

TEST_F(WeaponLoadoutTest, AnEmptyMagazineReadsInTheWarningColourUntilItIsLoaded) {
    StartGame([](PlayerSaveState& s) {
        s.loadedPistolAmmo = 1;
        s.totalPistolAmmo = 0;
    });
    EnterLevel();
    ASSERT_NE(Guns().ammoText, nullptr);
    const Color loaded = Guns().ammoText->color;
    // If both colours were equal, the checks below could not tell an empty magazine from a loaded
    // one.
    ASSERT_NE(loaded, Guns().emptyMagazineColor);
    Aim().SetInput({1.0f, 0.0f});
    Step();
    EXPECT_EQ(AmmoText(), "0/0");
    EXPECT_EQ(Guns().ammoText->color, Guns().emptyMagazineColor);
    // The stick is released so that no shot spends the rounds about to be loaded.
    Aim().SetInput({0.0f, 0.0f});
    Guns().CollectAmmo(WeaponType::Pistol, 12);
    EXPECT_EQ(Guns().ammoText->color, Guns().emptyMagazineColor);  // still to be loaded
    Guns().Reload();
    // Called directly in place of waiting for the animation to end. The text would still read 0/12
    // if the rounds had stayed in the pool.
    Guns().FinishReload();
    EXPECT_NE(AmmoText(), "0/12");
    EXPECT_EQ(Guns().ammoText->color, loaded);
}

TEST_F(WeaponLoadoutTest, SwitchingDuringAReloadFiresAtOnceAndSwallowsTheOldReload) {
    StartGame([](PlayerSaveState& s) {
        s.unlockedRIfle = true;
        s.loadedPistolAmmo = 10;
        s.totalPistolAmmo = 20;
        s.loadedRifleAmmo = 15;
        s.totalRifleAmmo = 40;
    });
    EnterLevel();
    // With one round left, the next step fires it, and the empty magazine starts the reload
    // without a call to Reload.
    Weapon("Pistol").currentAmmo = 1;
    Aim().SetInput({1.0f, 0.0f});
    Step();
    ASSERT_TRUE(Guns().IsReloading());

    StepSeconds(0.3f);  // past the pistol's shot time, inside its reload
    Guns().CycleThroughWeaponsMobile();
    ASSERT_EQ(Guns().activeFirearm, &Weapon("Rifle")) << "the shotgun is locked";
    Step();
    EXPECT_EQ(Weapon("Rifle").currentAmmo, 14) << "the new weapon fires at once";

    // With the stick released, the rifle's count can change only if the pistol's abandoned reload
    // is applied to it.
    Aim().SetInput({0.0f, 0.0f});
    StepSeconds(kReloadSeconds);
    EXPECT_EQ(Weapon("Rifle").currentAmmo, 14) << "the pistol's reload ended on the rifle";
    EXPECT_EQ(Guns().totalRifleAmmo, 40);
    EXPECT_EQ(Weapon("Pistol").currentAmmo, 0);
    EXPECT_EQ(Guns().totalPistolAmmo, 20);
}

TEST_F(WeaponLoadoutTest, CyclingSkipsLockedWeaponsAndWraps) {
    StartGame();
    EnterLevel();
    Guns().CycleThroughWeaponsMobile();
    // The shotgun and the rifle are locked, so the order from the pistol is knife, flamethrower
    // and back to the pistol.
    EXPECT_EQ(Guns().activeFirearm, &Weapon("Knife"));
    EXPECT_EQ(Record().lastSelectedWeapon, WeaponType::Mele);
    EXPECT_EQ(Object("HUD/Switch").GetComponent<Image>()->sprite, "icon_knife");
    EXPECT_FALSE(Object("Player/Pistol").ActiveSelf());
    EXPECT_TRUE(Object("Player/Knife").ActiveSelf());
    EXPECT_EQ(AmmoText(), "");

    Guns().CycleThroughWeaponsMobile();
    EXPECT_EQ(Guns().activeFirearm, &Weapon("Flamethrower"));
    EXPECT_EQ(Object("HUD/Switch").GetComponent<Image>()->sprite, "icon_flamethrower");
    Guns().CycleThroughWeaponsMobile();
    EXPECT_EQ(Guns().activeFirearm, &Weapon("Pistol"));

    Player().LockPlayer();
    Guns().CycleThroughWeaponsMobile();
    EXPECT_EQ(Guns().activeFirearm, &Weapon("Pistol"));
}

TEST_F(WeaponLoadoutTest, SelectionCopiesTheSavedStatsIntoFirearmsOnly) {
    StartGame([](PlayerSaveState& s) {
        s.unlockedRIfle = true;
        s.pistol->damage = 7.0f;
        s.rifle->magazineSize = 30;
        s.rifle->rateOfFire = 0.1f;
        s.loadedRifleAmmo = 20;
        // The empty pool keeps the rifle at its 20 loaded rounds. Otherwise its enlarged magazine
        // of 30 would be topped up on selection and hide what the record held.
        s.totalRifleAmmo = 0;
    });
    EnterLevel();
    EXPECT_FLOAT_EQ(Weapon("Pistol").damage, 7.0f);
    Guns().CycleThroughWeaponsMobile();
    EXPECT_EQ(Weapon("Rifle").magazineCapacity, 30);
    EXPECT_FLOAT_EQ(Weapon("Rifle").rateOfFire, 0.1f);
    EXPECT_EQ(AmmoText(), "20/0");
    Guns().CycleThroughWeaponsMobile();
    EXPECT_FLOAT_EQ(Weapon("Knife").damage, 40.0f) << "the knife keeps its scene values";
}

TEST_F(WeaponLoadoutTest, CollectedAmmoGoesToTheFirearmPoolsOnly) {
    StartGame([](PlayerSaveState& s) { s.totalPistolAmmo = 50; });
    EnterLevel();
    // The knife has no pool, so these 30 rounds must not end up in another weapon's count.
    Guns().CollectAmmo(WeaponType::Mele, 30);
    EXPECT_EQ(Guns().totalPistolAmmo, 50);
    EXPECT_EQ(Guns().totalRifleAmmo, 0);
    Guns().CollectAmmo(WeaponType::Pistol, 15);
    EXPECT_EQ(Guns().totalPistolAmmo, 65);
    EXPECT_EQ(Record().totalPistolAmmo, 65);
    EXPECT_EQ(AmmoText(), "10/65");

    // SaveAmmo copies the pools as they stand, so a lower count replaces the 65 saved before.
    Guns().totalPistolAmmo = 12;
    Guns().SaveAmmo();
    EXPECT_EQ(Record().totalPistolAmmo, 12);
}

TEST_F(WeaponLoadoutTest, RespawnTopsUpUnlockedPoolsHereOnly) {
    struct Case {
        bool rifleUnlocked;
        int rifleAmmo;
        // Pools expected after entry. The pistol's 12 rises to 30 and the shotgun's 3 to 15, the
        // rifle's 80 is not cut down, and a locked rifle stays at 0.
        int pistol, rifle, shotgun;
    };
    for (const Case c : {Case{true, 80, 30, 80, 15}, Case{false, 0, 30, 0, 15}}) {
        SCOPED_TRACE(c.rifleUnlocked ? "rifle unlocked" : "rifle locked");
        StartGame([&](PlayerSaveState& s) {
            s.isRespawn = true;
            s.unlockedShotgun = true;
            s.unlockedRIfle = c.rifleUnlocked;
            // With the knife selected, no magazine is loaded on entry, so nothing is drawn from
            // the pools being checked.
            s.lastSelectedWeapon = WeaponType::Mele;
            s.totalPistolAmmo = 12;
            s.totalRifleAmmo = c.rifleAmmo;
            s.totalShotgunAmmo = 3;
        });
        EnterLevel();
        EXPECT_EQ(Guns().totalPistolAmmo, c.pistol);
        EXPECT_EQ(Guns().totalRifleAmmo, c.rifle);
        EXPECT_EQ(Guns().totalShotgunAmmo, c.shotgun);
        // The raised counts live in the loadout alone. The record keeps 12 and 3.
        EXPECT_EQ(Record().totalPistolAmmo, 12);
        EXPECT_EQ(Record().totalShotgunAmmo, 3);
    }
}

TEST_F(WeaponLoadoutTest, AnUnlockedWeaponIsSelectedWithAFullMagazine) {
    StartGame();
    EnterLevel();
    GlobalController::instance->UnlockWeapon(WeaponType::Shotgun);
    EXPECT_EQ(Guns().activeFirearm, &Weapon("Shotgun"));
    EXPECT_EQ(Weapon("Shotgun").currentAmmo, 10);
    // The unlock's reserve reaches the loadout with the next level load.
    EXPECT_EQ(AmmoText(), "10/0");
    EXPECT_EQ(Record().totalShotgunAmmo, 10);
}

TEST_F(WeaponLoadoutTest, LeavingTheLevelStoresEachMagazineAndTheHealth) {
    StartGame([](PlayerSaveState& s) { s.loadedShotgunAmmo = s.loadedRifleAmmo = 9; });
    EnterLevel("World1_3", {ObjectNamed("Loader").With("LevelLoader", {{"gunController", "Player"},
                                                                       {"transitionTime", 5}})});
    Weapon("Pistol").currentAmmo = 3;
    Weapon("Shotgun").currentAmmo = 4;
    Weapon("Rifle").currentAmmo = 7;
    // Only the bar is changed here, not the player's health, so the 42 stored below shows that the
    // saved health is read from the bar.
    Object("HUD/Health").GetComponent<Slider>()->value = 42.0f;
    Object("Loader").GetComponent<LevelLoader>()->LoadLevelFromButton("World1_1");
    // One step is far less than the transition time of 5, so the record has to be filled when
    // leaving begins and not when the next scene arrives.
    Step(1);
    EXPECT_EQ(Record().loadedPistolAmmo, 3);
    EXPECT_EQ(Record().loadedShotgunAmmo, 4);
    EXPECT_EQ(Record().loadedRifleAmmo, 7);
    EXPECT_EQ(Record().health, 42.0f);
    EXPECT_EQ(Record().previousLevel, "World1_3");
}

}  // namespace
}  // namespace sb::testing
