// Ammunition boxes, medkits and weapon pickups, collected by walking over them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level_fixture.h"
#include "platform/core/random.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/render/sprite_renderer.h"
#include "player/ammo_box.h"
#include "player/firearm.h"
#include "player/player_controller.h"
#include "player/player_gun_controller.h"

namespace sb::testing {
namespace {

/// A pickup object at (x, 0): a sprite, a trigger and the pickup component with `fields`.
std::string Pickup(const std::string& name, const std::string& type, float x,
                   const std::string& fields = "") {
    // `fields` is bare JSON placed after the type. The comma before it is added only when there
    // are fields, so callers pass neither a leading comma nor braces.
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) +
           R"(, 0], "components": [{"type": "SpriteRenderer", "sprite": "ammo_box"},
             {"type": "BoxCollider2D", "size": [1, 1], "isTrigger": true},
             {"type": ")" +
           type + "\"" + (fields.empty() ? "" : ", " + fields) + "}]}";
}

class PickupTest : public LevelTest {
  protected:
    /// Enters World1_4 (or `scene`) holding `objects`, with the world's progress at `progress`.
    void Play(std::vector<std::string> objects, int progress = 3,
              const std::string& scene = "World1_4") {
        LevelLayout layout;
        // One enemy in each group means that a level not won before has something to fight at any
        // difficulty, so its win comes from KillAll and not from the start itself.
        layout.groupSizes = {1, 1, 1, 1};
        layout.withLoadout = true;
        layout.extraObjects.assign(objects.begin(), objects.end());
        WriteLevel(scene, layout);
        StartGame(difficulty_);
        // Progress and unlocks are set before Enter: entering compares the progress with the level
        // number, and the boxes draw their contents from the unlocked firearms.
        Prefs().SetInt("World1", progress);
        Record().unlockedPistol = true;
        Record().totalPistolAmmo = 20;
        Enter(scene);
        Step(10);  // the loadout has loaded
        Level().PlayerReady();
    }
    // False both for a pickup that is gone and for one whose sprite is switched off; Gone tells
    // the two apart.
    bool Shown(const std::string& name) {
        SceneObject* o = FindAny(name);
        return o && o->GetComponent<SpriteRenderer>()->IsEnabled();
    }
    bool Gone(const std::string& name) { return FindAny(name) == nullptr; }
    /// Walks the player onto the pickup and away again.
    void Collect(const std::string& name) {
        // The position is read first because the pickup may be destroyed by the first Place.
        // Walking off to (0, -6) leaves the trigger, so a later Collect is a fresh entry.
        const Vector3 at = Object(name).GetTransform().Position();
        Place("Player", at.x, at.y);
        Place("Player", 0, -6);
    }
    // The texts come in child order, oldest first. A message leaves the grid after a few seconds,
    // so this has to be read before long frame runs.
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (Transform* t : Object("HUD/Messages").GetTransform().Children())
            texts.push_back(t->GetObject().GetComponent<Text>()->text);
        return texts;
    }
    PlayerGunController& Loadout() { return *Object("Player").GetComponent<PlayerGunController>(); }
    PlayerController& Player() { return *Object("Player").GetComponent<PlayerController>(); }

    int difficulty_ = 0;
};

TEST_F(PickupTest, BoxesStayAwayFromALevelWonBeforeWhileMedkitsAndWeaponsStillShow) {
    const std::vector<std::string> objects = {
        Pickup("Box", "AmmoBox", 3), Pickup("Late Box", "AmmoBox", 4, R"("spawnAfterLevel": true)"),
        Pickup("Medkit", "Medkit", 5),
        Pickup("Rifle", "WeaponPickup", 6, R"("weaponType": "Rifle")")};
    struct Case {
        int progress;
        bool boxShown;
    };
    // The level's number is 4. At progress 4 it still fights, because completed before needs 4 >
    // 4, but boxes are stricter and already stay away: they want progress below the level.
    for (const Case& c : {Case{3, true}, Case{4, false}, Case{6, false}}) {
        SCOPED_TRACE("world progress " + std::to_string(c.progress));
        Play(objects, c.progress);
        EXPECT_EQ(Shown("Box"), c.boxShown);
        EXPECT_FALSE(Shown("Late Box"));
        EXPECT_TRUE(Shown("Medkit"));
        EXPECT_TRUE(Shown("Rifle"));
        KillAll();  // a first win only while the progress is below the level
        EXPECT_EQ(Shown("Late Box"), c.boxShown);
    }
}

TEST_F(PickupTest, ADrawnBoxFollowsTheUnlockedFirearmsAndTheDifficulty) {
    std::vector<std::string> boxes;
    // Type and amount are random, so a dozen boxes are held against ranges instead of exact
    // values. The second half also relies on their number to see at least one shotgun box.
    for (int i = 0; i < 12; ++i) boxes.push_back(Pickup("Box" + std::to_string(i), "AmmoBox", i));
    // predefinedBox keeps the written contents, so this box holds 7 shotgun rounds although only
    // the pistol is unlocked.
    boxes.push_back(Pickup("Fixed", "AmmoBox", 20,
                           R"("predefinedBox": true, "ammoType": "Shotgun", "amount": 7)"));
    Play(boxes);  // the pistol alone, difficulty 0
    for (int i = 0; i < 12; ++i) {
        const auto* box = Object("Box" + std::to_string(i)).GetComponent<AmmoBox>();
        EXPECT_EQ(box->ammoType, WeaponType::Pistol);
        // The upper bound is excluded, so a pistol box holds 40 to 59 rounds at this difficulty.
        EXPECT_GE(box->amount, 40);
        EXPECT_LT(box->amount, 60);
    }
    const auto* fixed = Object("Fixed").GetComponent<AmmoBox>();
    EXPECT_EQ(fixed->ammoType, WeaponType::Shotgun);
    EXPECT_EQ(fixed->amount, 7);

    // Set up without Play, which would unlock the pistol and use difficulty_. The contents are
    // already drawn when Enter returns, so PlayerReady is not needed.
    LevelLayout layout;
    layout.extraObjects.assign(boxes.begin(), boxes.end());
    WriteLevel("World1_5", layout);
    StartGame(3);
    Record().unlockedRIfle = true;  // the shotgun can come up although it is locked
    Enter("World1_5");
    bool sawShotgun = false;
    for (int i = 0; i < 12; ++i) {
        const auto* box = Object("Box" + std::to_string(i)).GetComponent<AmmoBox>();
        if (box->ammoType != WeaponType::Shotgun) continue;
        sawShotgun = true;
        EXPECT_GE(box->amount, 5);
        EXPECT_LT(box->amount, 15);
    }
    EXPECT_TRUE(sawShotgun);
}

TEST_F(PickupTest, CollectingGivesTheContentsTellsThePlayerAndRemovesThePickup) {
    Play({Pickup("Box", "AmmoBox", 3,
                 R"("predefinedBox": true, "ammoType": "Pistol", "amount": 45)"),
          Pickup("Medkit", "Medkit", 6, R"("predefinedBox": true, "amount": 100)")});
    // The loadout and the saved record each keep their own pistol pool, and the box must raise
    // both by 45 or they would drift apart.
    const int pool = Loadout().totalPistolAmmo;
    const int saved = Record().totalPistolAmmo;
    Collect("Box");
    EXPECT_TRUE(Gone("Box"));
    EXPECT_EQ(Loadout().totalPistolAmmo, pool + 45);
    EXPECT_EQ(Record().totalPistolAmmo, saved + 45);

    Player().TakeDamage(30);
    Collect("Medkit");
    EXPECT_TRUE(Gone("Medkit"));
    EXPECT_FLOAT_EQ(Player().Health(), 100.0f);  // capped
    // The medkit's message states its full amount, 100, even though the cap cut down what the
    // player really gained.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"x45 Pistol ammo", "100 Health Restored"}));

    Step(300);  // the level's first win reaches no pickup that is gone
    // A pickup that was still listening for the win would be called here after its destruction.
    // There is no check afterwards: getting through the call is the test.
    KillAll();
}

TEST_F(PickupTest, OnlyAColliderOnAChildOfThePlayerCollects) {
    Play({Pickup("Medkit", "Medkit", 3)});
    // Body is the child that normally collects. With it off, the new collider still overlaps the
    // trigger, but it sits on Player itself and so must not count.
    Object("Player/Body").SetActive(false);
    auto& own = Object("Player").AddComponent<BoxCollider2D>();  // on the player's own object
    own.SetSize({0.8f, 0.8f});
    Collect("Medkit");
    EXPECT_FALSE(Gone("Medkit"));
}

TEST_F(PickupTest, AHiddenPickupIgnoresThePlayerUntilTheFirstWinShowsIt) {
    Play({Pickup("Late", "Medkit", 3, R"("spawnAfterLevel": true)")});
    // The pickup is hidden, not absent: the player walks through its trigger, and it must still be
    // there afterwards.
    Collect("Late");
    EXPECT_FALSE(Gone("Late"));
    KillAll();
    Collect("Late");
    EXPECT_TRUE(Gone("Late"));
}

TEST_F(PickupTest, AWeaponPickupUnlocksANewFirearmAndTopsUpOneAlreadyOwned) {
    Play({Pickup("Shotgun", "WeaponPickup", 3, R"("weaponType": "Shotgun")"),
          Pickup("Pistol", "WeaponPickup", 6, R"("weaponType": "Pistol")")});
    Collect("Shotgun");
    EXPECT_TRUE(Record().unlockedShotgun);
    EXPECT_EQ(Loadout().activeFirearm->weaponType, WeaponType::Shotgun);
    EXPECT_EQ(Record().shotgun->level, 0);
    EXPECT_GT(Record().totalShotgunAmmo, 0);  // one magazine

    // The pistol is owned, upgraded and stocked: its pickup keeps all that and adds a magazine.
    Record().pistol->level = 2;
    Record().pistol->magazineSize = 14;
    const int pool = Loadout().totalPistolAmmo;
    Collect("Pistol");
    EXPECT_EQ(Record().pistol->level, 2);
    EXPECT_EQ(Loadout().totalPistolAmmo, pool + 14);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"You have unlocked the Shotgun!", "x14 Pistol ammo"}));
}

TEST_F(PickupTest, LatePickupsNeverShowInAWorldsFirstLevel) {
    // Progress 0 in level 1 looks like a first win, but a win in level 1 does not fire the
    // completed event, so the late pickup stays hidden even after KillAll.
    Play({Pickup("Late", "WeaponPickup", 3, R"("spawnAfterLevel": true)")}, 0, "World1_1");
    KillAll();
    EXPECT_FALSE(Shown("Late"));
}

}  // namespace
}  // namespace sb::testing
