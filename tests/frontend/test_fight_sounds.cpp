// The fight's cues heard from the player in a real level: hurt, kill, weapon switch and win.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/fight_sounds.h"
#include "level/dialog_manager.h"
#include "level/level_controller.h"
#include "platform/core/engine.h"
#include "platform/ui/joystick.h"
#include "player/firearm.h"
#include "player/player_controller.h"
#include "player/player_gun_controller.h"
#include "state/game_names.h"
#include "state/global_controller.h"
#include "support/heard_clips.h"
#include "support/test_engine.h"

namespace sb::testing {
namespace {

// Every test begins with the enemies counted, the opening dialogue closed and a listener in the
// scene, so a clip it finds can be tied to what the test did.
class FightSoundsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(engine.LoadScene("World1_4"));
        Frames(2);
        level = engine.FindObjectOfType<LevelController>();
        ASSERT_TRUE(level);
        // The count is not there from the first frame; this waits up to 300 frames, five seconds
        // of game time, for it to appear.
        for (int i = 0; i < 300 && !level->LivingEnemies(); ++i) Frames(1);
        ASSERT_TRUE(level->LivingEnemies());
        // The level's opening lines are read first: they hold the player.
        auto* lines = engine.FindObjectOfType<DialogManager>();
        // Each pass advances one sentence and gives it half a second; the limit of 20 turns a
        // dialogue that never closes into a failed assertion instead of a hang.
        for (int i = 0; i < 20 && lines && lines->IsOpen(); ++i) {
            lines->DisplayNextSentence();
            Frames(30);
        }
        ASSERT_FALSE(lines && lines->IsOpen());
        heard = &engine.CreateObject("Ears").AddComponent<HeardClips>();
        player = engine.FindWithTag(names::kPlayerTag);
        ASSERT_TRUE(player);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60.0f);
    }
    /// The clips heard over the next frame, after `act`.
    template <class F>
    std::vector<std::string> HeardAfter(F act) {
        // Names from earlier frames are dropped first, and the frame has to run after the action,
        // since the result covers just that frame.
        heard->names.clear();
        act();
        Frames(1);
        return heard->names;
    }

    // Declared before the engine, whose configuration uses its path; members are destroyed in
    // reverse, so the folder also outlasts the engine.
    TempFolder folder;
    Engine engine{GameAssetsConfig(folder.Path())};
    LevelController* level = nullptr;
    HeardClips* heard = nullptr;
    SceneObject* player = nullptr;
};

TEST_F(FightSoundsTest, AHitIsHeardOnceInItsGapAndNotInGodMode) {
    auto hit = [&] { player->SendMessage(names::kTakeDamageMessage, 5.0f); };
    hit();
    Frames(1);
    hit();  // a second blow inside the gap adds nothing
    Frames(1);
    EXPECT_EQ(heard->Count("player_hurt"), 1);
    // The cast drops any fraction of a frame and the extra one makes up for it, so the gap is over
    // and the silence below can come only from god mode.
    Frames(static_cast<int>(FightSounds::kHurtGap * 60) + 1);
    heard->names.clear();
    GlobalController::instance->godMode = true;
    hit();
    Frames(1);
    GlobalController::instance->godMode = false;
    EXPECT_EQ(heard->Count("player_hurt"), 0);
    // Comes one frame after the ignored blow, so it also shows that a blow in god mode does not
    // start a new gap.
    hit();
    Frames(1);
    EXPECT_EQ(heard->Count("player_hurt"), 1);
}

TEST_F(FightSoundsTest, KillsAreHeardAndTheLastOneAlsoSoundsTheWin) {
    std::vector<SceneObject*> enemies;
    for (SceneObject* enemy : engine.FindObjectsWithTag(names::kEnemyTag)) enemies.push_back(enemy);
    ASSERT_EQ(enemies.size(), *level->LivingEnemies());
    // With a single enemy the first kill would also be the last, and the check that it does not
    // sound the win would fail.
    ASSERT_GE(enemies.size(), 2u);
    const auto first = HeardAfter([&] { level->EnemyKilled(*enemies[0]); });
    EXPECT_EQ(std::count(first.begin(), first.end(), "enemy_death"), 1);
    EXPECT_EQ(std::count(first.begin(), first.end(), "level_won"), 0);
    const auto rest = HeardAfter([&] {
        for (size_t i = 1; i < enemies.size(); ++i) level->EnemyKilled(*enemies[i]);
    });
    // All the remaining kills are reported within one frame, yet they share a single death cue:
    // with four enemies, three kills here still count as one.
    EXPECT_EQ(std::count(rest.begin(), rest.end(), "enemy_death"), 1);
    EXPECT_EQ(std::count(rest.begin(), rest.end(), "level_won"), 1);
}

TEST_F(FightSoundsTest, ASwitchIsHeardButTheLevelsFirstWeaponIsNot) {
    EXPECT_EQ(heard->Count("switch_weapon"), 0);
    auto* guns = player->GetComponent<PlayerGunController>();
    // A fresh story holds only the knife.
    GlobalController::SaveRecord()->unlockedPistol = true;
    // Kept to prove that the weapon really changed; without the unlock above there would be
    // nothing to switch to.
    const Firearm* before = guns->activeFirearm;
    const auto after = HeardAfter([&] { guns->CycleThroughWeaponsMobile(); });
    ASSERT_NE(guns->activeFirearm, before);
    EXPECT_EQ(std::count(after.begin(), after.end(), "switch_weapon"), 1);
}

TEST_F(FightSoundsTest, AnEmptyTriggerClicksInItsGapAReloadIsHeardAndTheFireRateIsUntouched) {
    auto* guns = player->GetComponent<PlayerGunController>();
    GlobalController::SaveRecord()->unlockedPistol = true;
    ASSERT_TRUE(guns->FindFirearm(WeaponType::Pistol));
    guns->CycleThroughWeaponsRecursive(static_cast<int>(WeaponType::Pistol));
    ASSERT_EQ(guns->activeFirearm->weaponType, WeaponType::Pistol);
    // Magazine and reserve are both emptied, so the trigger has nothing to fire and nothing to
    // reload from.
    guns->activeFirearm->currentAmmo = 0;
    guns->totalPistolAmmo = 0;
    heard->names.clear();
    // Just over one gap: with the trigger held throughout, one click comes at the start and a
    // second once the gap has passed, which makes the two expected below.
    const int frames = static_cast<int>(PlayerGunController::kDryFireGap * 60) + 2;
    for (int i = 0; i < frames; ++i) {
        guns->playerController->shootingJoystick->SetInput({1.0f, 0.0f});
        Frames(1);
    }
    EXPECT_EQ(heard->Count("empty_click"), 2);
    // Rounds picked up: the reload is heard instead of the click.
    heard->names.clear();
    guns->CollectAmmo(WeaponType::Pistol, 12);
    guns->Reload();
    Frames(1);
    EXPECT_EQ(heard->Count("reload"), 1);
    EXPECT_EQ(heard->Count("empty_click"), 0);
    // Ends the reload by a direct call instead of running frames until it completes.
    guns->FinishReload();
    // A magazine loaded now fires at once: the clicks never held the trigger back.
    guns->activeFirearm->currentAmmo = 5;
    heard->names.clear();
    guns->playerController->shootingJoystick->SetInput({1.0f, 0.0f});
    Frames(1);
    // One frame spends one round, 5 to 4, although the last click was moments ago.
    EXPECT_EQ(guns->activeFirearm->currentAmmo, 4);
}

}  // namespace
}  // namespace sb::testing
