/*
 * Plays through the upgrade bench in a running level and checks the panel, the tabs, the messages,
 * the player's record and the stored bench key. A test enters the level with EnterBenchLevel,
 * calls Win, then Interact, because the bench does not open before the win. The first tab is
 * selected some frames after the panel shows, so tests that rely on it step the game before they
 * confirm or read the preview. ChangeWeapon sets the preview directly, without going through a
 * tab. The record and the preferences outlive the panel, so most outcomes are read from there.
 */
#include <gtest/gtest.h>

#include "bench/rewarded_ads_button.h"
#include "bench/tab_button.h"
#include "bench/tab_group.h"
#include "bench/upgrade_bench.h"
#include "level/interactable.h"
#include "level_fixture.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/slider.h"
#include "player/player_controller.h"
#include "support/game_pieces.h"

// The upgrade bench and its firearm tabs, in a level scene with the bench's panel.
namespace sb::testing {
namespace {

// Rows are found by weaponType and level: type 0 is the pistol, 1 the shotgun and 2 the rifle. The
// highest level listed for a type is its maximum, so the pistol and rifle stop at 1 and the
// shotgun at 3. The expected gains, sums and messages below are worked out from these rows and
// change with them.
constexpr const char* kWeaponTable = R"({"weapons": [
    {"weaponType": 0, "level": 0, "damage": 5, "magazineSize": 10, "rateOfFire": 0.25},
    {"weaponType": 0, "level": 1, "damage": 7, "magazineSize": 10, "rateOfFire": 0.2},
    {"weaponType": 1, "level": 0, "damage": 3, "magazineSize": 6, "rateOfFire": 0.5},
    {"weaponType": 1, "level": 1, "damage": 4, "magazineSize": 7, "rateOfFire": 0.45},
    {"weaponType": 1, "level": 2, "damage": 5.5, "magazineSize": 8, "rateOfFire": 0.4},
    {"weaponType": 1, "level": 3, "damage": 7, "magazineSize": 9, "rateOfFire": 0.35},
    {"weaponType": 2, "level": 0, "damage": 10, "magazineSize": 20, "rateOfFire": 0.2},
    {"weaponType": 2, "level": 1, "damage": 12, "magazineSize": 30, "rateOfFire": 0.15}]})";

class UpgradeBenchTest : public LevelTest {
  protected:
    void SetUp() override {
        LevelTest::SetUp();
        // Written here so that the table is in place before EnterBenchLevel starts the game.
        WriteAsset("resources/WeaponDictionary.json", kWeaponTable);
    }

    // The weapon's name serves as object name, path segment and weaponType value at once. The
    // paths start at the scene root, so a tab works only as a child of Bench/Panel. The lock
    // starts inactive, which means that a lock seen in a test was switched on by the tab.
    static ObjectBuilder Tab(const std::string& weapon) {
        ObjectBuilder tab = ImageWidget(weapon + " Tab");
        tab.With("TabButton", {{"tabGroup", "Bench/Panel"},
                               {"background", "Bench/Panel/" + weapon + " Tab"},
                               {"weaponType", weapon},
                               {"lockIcon", "Bench/Panel/" + weapon + " Tab/Lock"}})
            .Child(TextWidget("Label"))
            .Child(ImageWidget("Lock").Inactive());
        return tab;
    }

    static ObjectBuilder Bench(bool unlimited) {
        ObjectBuilder panel("Panel");
        // The slider maxima of 100, 1 and 40 are only starting values. The preview replaces some
        // of them, and the 40 decides a clamped value in the preview test. The order of tabButtons
        // is also the order in which the first unlocked firearm is looked for.
        panel
            .With("TabGroup",
                  {{"tabButtons",
                    {"Bench/Panel/Pistol Tab", "Bench/Panel/Shotgun Tab", "Bench/Panel/Rifle Tab"}},
                   {"tabIdle", "idle"},
                   {"tabHover", "hover"},
                   {"tabActive", "active"},
                   {"upgradeBench", "Bench"}})
            .Child(Tab("Pistol"))
            .Child(Tab("Shotgun"))
            .Child(Tab("Rifle"))
            .Child(SliderWidget("Damage", 100, 0))
            .Child(SliderWidget("Rate", 1, 0))
            .Child(SliderWidget("Magazine", 40, 0))
            .Child(ImageWidget("Character"))
            .Child(TextWidget("Damage Gain"))
            .Child(TextWidget("Magazine Gain"))
            .Child(TextWidget("Rate Gain"))
            .Child(TextWidget("Title"));
        // The interactable names its target, component and operation as scene data, so Interact
        // exercises this wiring as well as the bench's own code.
        ObjectBuilder bench("Bench");
        bench.Tag("UpgradeBench")
            .At({0, 3})
            .With("BoxCollider2D", {{"size", {2, 2}}, {"isTrigger", true}})
            .With("Interactable", {{"interactableDuringLevel", false},
                                   {"InteractionTriggeredInteractionEvent",
                                    {{{"target", "Bench"},
                                      {"component", "UpgradeBench"},
                                      {"operation", "EnableUpgradeUI"}}}}})
            .With("RewardedAdsButton")
            .With("UpgradeBench", {{"unlimitedUse", unlimited},
                                   {"UpgradeUI", "Bench/Panel"},
                                   {"damageSlider", "Bench/Panel/Damage"},
                                   {"rateOfFireSlider", "Bench/Panel/Rate"},
                                   {"magazineCapacitySlider", "Bench/Panel/Magazine"},
                                   {"CharacterImage", "Bench/Panel/Character"},
                                   {"charPistol", "char_pistol"},
                                   {"charRifle", "char_rifle"},
                                   {"charShotgun", "char_shotgun"},
                                   {"damageIncrease", "Bench/Panel/Damage Gain"},
                                   {"magazineCapIncrease", "Bench/Panel/Magazine Gain"},
                                   {"rateOfFireIncrease", "Bench/Panel/Rate Gain"},
                                   {"weaponTitle", "Bench/Panel/Title"}})
            .Child(panel);
        return bench;
    }

    /// World1_3 with the bench; the shotgun is unlocked at level 2, the rifle locked.
    void EnterBenchLevel(int benchKey = 0, bool unlimited = false) {
        LevelLayout layout;
        layout.extraObjects.push_back(Bench(unlimited));
        WriteLevel("World1_3", layout);
        StartGame();
        // The key and the record are set after the game has started but before the level is
        // entered, because the bench already reports hasBeenUsed from the key once the level is
        // up.
        Prefs().SetInt("World1_UpgradeBench", benchKey);
        Record().unlockedPistol = true;
        Record().unlockedShotgun = true;
        Record().unlockedRIfle = false;
        // Level 2 is one below the shotgun's maximum, so a single confirm takes it from 5.5
        // damage, 8 rounds and 0.4 s to the top row.
        GlobalController::instance->UpgradeWeapon(WeaponType::Shotgun, 2);
        Enter("World1_3");
        Level().PlayerReady();
    }
    void Win() { KillAll(); }
    /// The player walks up to the bench and presses F (through the interactable's operation).
    void Interact() {
        // The bench stands at (0, 3) with a 2 by 2 trigger, so the player is placed at its centre
        // and afterwards moved well clear of it. The operation is a toggle: calling this while the
        // panel is open closes it.
        Place("Player", 0, 3);
        Object("Bench").GetComponent<Interactable>()->OnInteraction();
        Step(2);
        Place("Player", 0, -6);
    }
    UpgradeBench& Bench() { return *Object("Bench").GetComponent<UpgradeBench>(); }
    bool PanelOpen() { return Object("Bench/Panel").ActiveSelf(); }
    TabButton& TabOf(const std::string& weapon) {
        return *Object("Bench/Panel/" + weapon + " Tab").GetComponent<TabButton>();
    }
    std::string SpriteOf(const std::string& weapon) {
        return Object("Bench/Panel/" + weapon + " Tab").GetComponent<Image>()->sprite;
    }
    std::string TextOf(const std::string& name) {
        return Object("Bench/Panel/" + name).GetComponent<Text>()->text;
    }
    Slider& SliderOf(const std::string& name) {
        return *Object("Bench/Panel/" + name).GetComponent<Slider>();
    }
    // Goes through the rewarded ad, whose success is what grants the upgrade. The tests read the
    // outcome right after this call, without stepping a frame.
    void Confirm() { Object("Bench").GetComponent<RewardedAdsButton>()->ShowRewardedVideo(); }
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        // Children come in display order with the newest last, which is why tests look at back().
        // The messages are read even while the HUD is hidden behind the open panel.
        for (Transform* t : Object("HUD/Messages").GetTransform().Children())
            texts.push_back(t->GetObject().GetComponent<Text>()->text);
        return texts;
    }
    bool PlayerLocked() { return Object("Player").GetComponent<PlayerController>()->playerLocked; }
};

// The key is compared with a threshold, not just tested for being set: in World1_3 a key of 2
// leaves the bench usable, while 3 and 5 mark it used. Each case starts the game afresh, so a
// message from one case does not show up in the next.
TEST_F(UpgradeBenchTest, TheWorldsBenchKeyDecidesWhetherTheBenchCountsAsUsed) {
    struct Case {
        int key;
        bool used;
    };
    for (const Case c : {Case{0, false}, Case{2, false}, Case{3, true}, Case{5, true}}) {
        SCOPED_TRACE(c.key);
        EnterBenchLevel(c.key);
        EXPECT_EQ(Bench().hasBeenUsed, c.used);
        Win();
        Interact();
        EXPECT_EQ(PanelOpen(), !c.used);
        EXPECT_EQ(Messages(), c.used ? std::vector<std::string>{"Bench has already been used"}
                                     : std::vector<std::string>{});
    }
}

TEST_F(UpgradeBenchTest, OpensOnlyAfterTheWinAndTogglesWithThePlayerLockedAndTheHudHidden) {
    EnterBenchLevel();
    Bench().EnableUpgradeUI();  // before the win: nothing, and no message
    EXPECT_FALSE(PanelOpen());
    EXPECT_TRUE(Messages().empty());

    Win();
    Interact();
    ASSERT_TRUE(PanelOpen());
    EXPECT_TRUE(PlayerLocked());
    EXPECT_FALSE(Object("HUD").ActiveSelf());

    // The second call has to undo everything the first did. A lock or a hidden HUD left behind
    // would leave the player stuck after closing.
    Bench().EnableUpgradeUI();
    EXPECT_FALSE(PanelOpen());
    EXPECT_FALSE(PlayerLocked());
    EXPECT_TRUE(Object("HUD").ActiveSelf());
}

TEST_F(UpgradeBenchTest, ConfirmRaisesThePreviewedFirearmByOneLevelAndUsesTheBenchUp) {
    // Emptied first, so that the ad's log line found below comes from this test's own steps.
    log_.Clear();
    EnterBenchLevel();
    Win();
    Interact();
    TabOf("Shotgun").OnPointerClick({});
    Confirm();

    EXPECT_TRUE(log_.Contains(LogLevel::Log, "Ad Finished Successful"));
    // This is the table's whole level 3 row: an upgrade replaces all the stats together, not only
    // the level number.
    const WeaponStats shotgun{WeaponType::Shotgun, 3, 7.0f, 9, 0.35f};
    EXPECT_EQ(*Record().shotgun, shotgun);
    EXPECT_EQ(Record().pistol->level, 0);
    EXPECT_EQ(Record().rifle->level, 0);
    // The saved copy is read back separately, since a grant that only changed the record in memory
    // would be lost on leaving the game.
    const std::optional<PlayerSaveState> saved = SavedRecord();
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved->shotgun, shotgun);
    // The key goes from 0 to 3, the lowest value the first test treats as used, so the bench stays
    // used when the level is entered again.
    EXPECT_EQ(Prefs().GetInt("World1_UpgradeBench"), 3);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Shotgun upgraded to level 3"});
    EXPECT_FALSE(PanelOpen());
    EXPECT_FALSE(PlayerLocked());
    EXPECT_TRUE(Bench().hasBeenUsed);

    Interact();
    EXPECT_FALSE(PanelOpen());
    EXPECT_EQ(Messages().back(), "Bench has already been used");
}

// Unlimited use lifts only the refusal to open. The key is still written and hasBeenUsed is still
// set, just as for an ordinary bench.
TEST_F(UpgradeBenchTest, AnUnlimitedBenchGrantsAgainAtEveryOpening) {
    EnterBenchLevel(0, true);
    Win();
    Interact();
    ASSERT_TRUE(PanelOpen());
    Step(2);  // the pistol tab is selected once the panel shows
    Confirm();
    EXPECT_EQ(Record().pistol->level, 1);
    EXPECT_EQ(Prefs().GetInt("World1_UpgradeBench"), 3);
    EXPECT_EQ(Messages().back(), "Pistol upgraded to level 1");
    EXPECT_TRUE(Bench().hasBeenUsed);  // the doorways let the player go

    // It opens again; the table has no pistol row past level 1, so this confirm grants nothing.
    Interact();
    ASSERT_TRUE(PanelOpen());
    Step(2);
    Confirm();
    EXPECT_EQ(Record().pistol->level, 1);
    EXPECT_EQ(Messages().back(), "Pistol is already at its maximum level");
    // The refused confirm left the panel open, so another tab can be clicked without a new
    // interaction.
    TabOf("Shotgun").OnPointerClick({});
    Confirm();
    EXPECT_EQ(Record().shotgun->level, 3);
}

TEST_F(UpgradeBenchTest, ThePreviewShowsTheNextLevelsGainsAndTheFirearmsMaxima) {
    EnterBenchLevel();
    // Unlocked before the panel first opens, because the tabs read the unlock flags at that
    // moment.
    Record().unlockedRIfle = true;
    Win();
    Interact();
    Step(2);
    // The pistol at level 0 of 1: gains of +2 damage, .05 seconds, +0 rounds.
    EXPECT_EQ(TextOf("Title"), "Pistol lvl 0");
    EXPECT_EQ(TextOf("Damage Gain"), "+2");
    EXPECT_EQ(TextOf("Rate Gain"), ".05");
    EXPECT_EQ(TextOf("Magazine Gain"), "+0");
    EXPECT_FLOAT_EQ(SliderOf("Damage").value, 12.0f);  // both levels' damage
    // The rate slider shows the current level's 0.25 alone, where a sum would give 0.45. The
    // magazine slider adds both levels as damage does: 10 + 10 = 20.
    EXPECT_FLOAT_EQ(SliderOf("Rate").value, 0.25f);
    EXPECT_FLOAT_EQ(SliderOf("Magazine").value, 20.0f);
    EXPECT_FLOAT_EQ(SliderOf("Damage").maxValue, 30.0f);
    EXPECT_EQ(Object("Bench/Panel/Character").GetComponent<Image>()->sprite, "char_pistol");

    Bench().ChangeWeapon(*Record().rifle);
    EXPECT_FLOAT_EQ(SliderOf("Damage").maxValue, 50.0f);
    // The rifle's two levels add up to 20 + 30 = 50 rounds, which fits under this new maximum but
    // not under the old one.
    EXPECT_FLOAT_EQ(SliderOf("Magazine").maxValue, 60.0f);
    // The value is set before the maximum: it was clamped to the scene's 40 in force then.
    EXPECT_FLOAT_EQ(SliderOf("Magazine").value, 40.0f);
    EXPECT_EQ(TextOf("Magazine Gain"), "+10");
    // Going back to the pistol after the rifle is what shows the difference: the damage maximum is
    // set for each of the two, while the magazine maximum stays where the rifle put it.
    Bench().ChangeWeapon(*Record().pistol);
    EXPECT_FLOAT_EQ(SliderOf("Damage").maxValue, 30.0f);
    EXPECT_FLOAT_EQ(SliderOf("Magazine").maxValue, 60.0f);  // kept from the rifle

    // Shotgun at 2 of 3 shows a fractional damage gain.
    Bench().ChangeWeapon(*Record().shotgun);
    // 7 - 5.5 = 1.5. Whole gains such as +2 are written without a decimal part.
    EXPECT_EQ(TextOf("Damage Gain"), "+1.5");
}

TEST_F(UpgradeBenchTest, AFirearmAtTheTopLevelShowsItsStatsAndIsNotRaised) {
    EnterBenchLevel();
    GlobalController::instance->UpgradeWeapon(WeaponType::Shotgun, 3);
    Win();
    Interact();
    Bench().ChangeWeapon(*Record().shotgun);
    // With no next row there is no upgrade to select. The preview then shows the current stats
    // alone, so the damage slider reads 7 and not a sum of two levels.
    EXPECT_EQ(Bench().SelectedUpgrade, nullptr);
    EXPECT_EQ(TextOf("Title"), "Shotgun lvl 3 (maximum level)");
    EXPECT_EQ(TextOf("Damage Gain"), "+0");
    EXPECT_FLOAT_EQ(SliderOf("Damage").value, 7.0f);
    Confirm();
    EXPECT_EQ(Record().shotgun->level, 3);
    // A refused confirm must not spend the bench, so neither the key nor hasBeenUsed changes.
    EXPECT_EQ(Prefs().GetInt("World1_UpgradeBench"), 0);
    EXPECT_FALSE(Bench().hasBeenUsed);
    EXPECT_TRUE(PanelOpen());  // another firearm may still be picked
    EXPECT_EQ(Messages().back(), "Shotgun is already at its maximum level");
}

TEST_F(UpgradeBenchTest, ALockedFirearmsTabIsFadedInertAndNeverRaised) {
    EnterBenchLevel();
    Win();
    Interact();
    Step(2);
    EXPECT_FLOAT_EQ(Object("Bench/Panel/Rifle Tab").GetComponent<Image>()->color.a, 0.2f);
    // The tab fades and shows its lock; its label dims but stays readable, and its lock is
    // drawn in full. An unlocked tab's label and lock stay as they were.
    EXPECT_FLOAT_EQ(Object("Bench/Panel/Rifle Tab/Label").GetComponent<Text>()->color.a, 0.6f);
    EXPECT_TRUE(Object("Bench/Panel/Rifle Tab/Lock").ActiveInHierarchy());
    EXPECT_FLOAT_EQ(Object("Bench/Panel/Rifle Tab/Lock").GetComponent<Image>()->color.a, 1.0f);
    EXPECT_FLOAT_EQ(Object("Bench/Panel/Shotgun Tab/Label").GetComponent<Text>()->color.a, 1.0f);
    EXPECT_FALSE(Object("Bench/Panel/Shotgun Tab/Lock").ActiveInHierarchy());
    EXPECT_FALSE(TabOf("Rifle").CanInteract());
    // Neither hovering nor clicking may have an effect: the sprite stays idle and the preview
    // stays on the pistol chosen at opening.
    TabOf("Rifle").OnPointerEnter({});
    TabOf("Rifle").OnPointerClick({});
    EXPECT_EQ(SpriteOf("Rifle"), "idle");
    EXPECT_EQ(Bench().PreviewedWeapon(), WeaponType::Pistol);

    // Even previewed by other means, a locked firearm is not raised.
    Bench().ChangeWeapon(*Record().rifle);
    // The unlock flag is checked at the confirm too, so the refusal does not depend on the tab
    // being inert.
    Confirm();
    EXPECT_EQ(Record().rifle->level, 0);
    EXPECT_FALSE(Bench().hasBeenUsed);
    EXPECT_EQ(Messages().back(), "Rifle is not unlocked yet");
}

TEST_F(UpgradeBenchTest, TabsShowHoverAndActiveAndReopeningSelectsTheFirstUnlockedFirearm) {
    EnterBenchLevel();
    // Changed after entering but before the panel first shows, so the tabs still see it. The
    // selection then skips the pistol and lands on the shotgun, the next in tab order.
    Record().unlockedPistol = false;  // a story with only the shotgun so far
    Win();
    Interact();
    Step(2);
    EXPECT_EQ(Bench().PreviewedWeapon(), WeaponType::Shotgun);
    EXPECT_EQ(SpriteOf("Shotgun"), "active");
    Record().unlockedPistol = true;  // the tabs looked when first shown: the pistol stays inert

    // Entering the level again builds new tabs, which read the flags afresh and find the pistol
    // unlocked.
    EnterBenchLevel();
    Win();
    Interact();
    Step(2);
    EXPECT_EQ(SpriteOf("Pistol"), "active");
    TabOf("Shotgun").OnPointerEnter({});
    EXPECT_EQ(SpriteOf("Shotgun"), "hover");
    EXPECT_EQ(SpriteOf("Pistol"), "active");
    TabOf("Pistol").OnPointerEnter({});  // the selected tab stays active under the pointer
    EXPECT_EQ(SpriteOf("Pistol"), "active");
    // The shotgun loses its hover sprite without an exit event, because entering one tab resets
    // the others that are not selected.
    EXPECT_EQ(SpriteOf("Shotgun"), "idle");
    TabOf("Shotgun").OnPointerClick({});
    EXPECT_EQ(SpriteOf("Shotgun"), "active");
    EXPECT_EQ(SpriteOf("Pistol"), "idle");
    EXPECT_EQ(TextOf("Title"), "Shotgun lvl 2");

    // The shotgun was selected at closing, yet reopening goes back to the first unlocked tab: the
    // selection is not remembered.
    Bench().EnableUpgradeUI();  // close, then open again
    Bench().EnableUpgradeUI();
    Step(2);
    EXPECT_EQ(Bench().PreviewedWeapon(), WeaponType::Pistol);
    EXPECT_EQ(SpriteOf("Pistol"), "active");
}

TEST_F(UpgradeBenchTest, TheFirstSelectionWaitsForTheGlobalController) {
    EnterBenchLevel();
    Win();
    // Cleared before the panel opens, so the selection finds the controller not ready from its
    // first attempt.
    GlobalController::instance->isReady = false;
    Interact();
    Step(3);
    // Five frames have passed, two in Interact and three here, with nothing previewed. The
    // selection keeps waiting and does not give up, and one frame after the controller is ready is
    // enough for it.
    EXPECT_FALSE(Bench().PreviewedWeapon());
    GlobalController::instance->isReady = true;
    Step();
    EXPECT_EQ(Bench().PreviewedWeapon(), WeaponType::Pistol);
}

}  // namespace
}  // namespace sb::testing
