#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "app/autoplay_bot.h"
#include "level/cut_scene_controller.h"
#include "level/dialog_manager.h"
#include "level/enable_enemies.h"
#include "level/level_controller.h"
#include "level/tutorial.h"
#include "platform/core/engine.h"
#include "platform/core/preference_store.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text.h"
#include "platform/video/video_player.h"
#include "player/ammo_box.h"
#include "player/firearm.h"
#include "player/player_controller.h"
#include "player/player_gun_controller.h"
#include "player/weapon_pickup.h"
#include "state/global_controller.h"
#include "support/story_levels.h"
#include "support/test_engine.h"

namespace sb {
namespace {

struct Outcome {
    bool finished = false;
    std::vector<LevelReport> reports;
    /// The save record as the run left it.
    PlayerSaveState record;
};

/// A story at `difficulty` on the record as `edit` leaves it, played by the bot from the first
/// level on with the real levels (the lobby would start the story over); `eachFrame` runs after
/// every frame. The bot has 400 seconds of game time a level.
Outcome PlayStory(uint64_t seed, int difficulty,
                  const std::function<void(PlayerSaveState&)>& edit = {},
                  const std::function<void(Engine&)>& eachFrame = {}) {
    const double maxSeconds = 400.0 * static_cast<double>(testing::StoryLevels().size());
    testing::TempFolder folder;
    const EngineConfig config = testing::GameAssetsConfig(folder.Path(), seed);
    Engine engine(config);
    // The credits hold the global controller and nothing the bot acts on: the record is
    // edited there, before the first level reads it.
    EXPECT_TRUE(engine.LoadScene("Credits"));
    engine.Frame(1.0f / 60.0f);
    EXPECT_NE(GlobalController::instance, nullptr);
    if (!GlobalController::instance) return {};
    GlobalController::instance->SetDifficulty(difficulty);
    if (edit) edit(GlobalController::instance->playerSaveState);
    EXPECT_TRUE(engine.LoadScene("World1_1"));
    auto& bot = engine.Service<AutoplayBot>();
    bot.printReports = false;
    while (!bot.Finished() && engine.Time().time < maxSeconds) {
        engine.Frame(1.0f / 60.0f);
        if (eachFrame) eachFrame(engine);
    }
    return {bot.Finished(), bot.Reports(), GlobalController::instance->playerSaveState};
}

// The bot has to get through on whatever the seed and the difficulty draw: a few seeds on
// each difficulty, including the one that fields the most enemies.
TEST(AutoplayBotTest, WinsEveryLevelOnEveryDifficulty) {
    for (int difficulty = 0; difficulty <= 3; ++difficulty) {
        for (uint64_t seed : {3u, 1234u, 987654u}) {
            const Outcome outcome = PlayStory(seed, difficulty);
            EXPECT_TRUE(outcome.finished) << "difficulty " << difficulty << " seed " << seed;
            const std::vector<std::string> levels = testing::StoryLevels();
            // A level won again after a death on the way out (a spit still in the air) counts
            // once, with its last win.
            std::vector<LevelReport> wins;
            std::string won;
            for (const LevelReport& r : outcome.reports) {
                if (!wins.empty() && wins.back().scene == r.scene) wins.pop_back();
                wins.push_back(r);
                won += r.scene + " ";
            }
            ASSERT_EQ(wins.size(), levels.size())
                << "difficulty " << difficulty << " seed " << seed << ", won: " << won;
            for (size_t level = 0; level < levels.size(); ++level) {
                const LevelReport& r = wins[level];
                EXPECT_EQ(r.scene, levels[level]);
                EXPECT_GT(r.healthLeft, 0.0f);
                std::ostringstream key;
                key << 'd' << difficulty << "_s" << seed << '_' << r.scene;
                std::ostringstream outcomeText;
                outcomeText << std::to_string(r.healthLeft) << " hp, " << r.restarts << " restarts";
                RecordProperty(key.str(), outcomeText.str());
            }
        }
    }
}

// With firearms the bot fires them dry, reloading from the pools, then switches on (past the
// locked shotgun and the knife) to the flamethrower.
TEST(AutoplayBotTest, EmptiesItsFirearmsThenSwitchesToTheFlamethrower) {
    // Two magazines and no reserve: the levels' pickups come later than the first fights.
    bool flamedWithGunsEmpty = false;
    const Outcome outcome = PlayStory(
        5, 3,
        [](PlayerSaveState& save) {
            save.unlockedPistol = true;
            save.unlockedRIfle = true;
            save.pistol = WeaponStats{WeaponType::Pistol, 0, 5.0f, 10, 0.25f};
            save.rifle = WeaponStats{WeaponType::Rifle, 0, 10.0f, 20, 0.2f};
            save.lastSelectedWeapon = WeaponType::Pistol;
            save.loadedPistolAmmo = 10;
            save.totalPistolAmmo = 0;
            save.loadedRifleAmmo = 20;
            save.totalRifleAmmo = 0;
        },
        [&](Engine& engine) {
            // The levels' ammunition boxes and weapons go (the first level has both on the
            // way): the two magazines are all there is.
            for (AmmoBox* box : engine.FindObjectsOfType<AmmoBox>())
                engine.Destroy(box->GetObject());
            for (WeaponPickup* weapon : engine.FindObjectsOfType<WeaponPickup>())
                engine.Destroy(weapon->GetObject());
            auto* guns = engine.FindObjectOfType<PlayerGunController>();
            if (!guns || !guns->activeFirearm ||
                guns->activeFirearm->weaponType != WeaponType::Flamethrower)
                return;
            int rounds = 0;
            for (WeaponType type : {WeaponType::Pistol, WeaponType::Rifle}) {
                if (const Firearm* firearm = guns->FindFirearm(type))
                    rounds += firearm->currentAmmo;
                if (const int* pool = guns->PoolOf(type)) rounds += *pool;
            }
            if (rounds == 0) flamedWithGunsEmpty = true;
        });
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.reports.size(), testing::StoryLevels().size());
    EXPECT_TRUE(flamedWithGunsEmpty);
}

TEST(AutoplayBotTest, PicksUpWhatLiesAboutUsesTheSwitchAndWalksIntoTheZone) {
    std::set<std::string> collected;
    bool gateOpened = false;
    bool ambushCame = false;
    const Outcome outcome = PlayStory(
        2, 1, [](PlayerSaveState& save) { save.unlockedPistol = false; },
        [&](Engine& engine) {
            for (const char* name : {"WeaponPickup 1", "AmmoBox 3", "Medkit 2"})
                if (engine.ActiveSceneName() == "World1_3" && !engine.Find(name))
                    collected.insert(name);
            for (SceneObject* o : engine.AllObjects())
                if (o->name == "Gate G") gateOpened |= !o->ActiveInHierarchy();
            if (auto* spawner = engine.FindObjectOfType<EnableEnemies>())
                ambushCame |= spawner->HasSpawned();
        });
    EXPECT_TRUE(outcome.finished);
    EXPECT_TRUE(outcome.record.unlockedPistol);   // World1_1's pickup
    EXPECT_TRUE(outcome.record.unlockedShotgun);  // World1_3's
    EXPECT_TRUE(gateOpened);
    EXPECT_EQ(collected.size(), 3u) << "the shotgun and the store room behind the gate: "
                                    << ::testing::PrintToString(collected);
    EXPECT_TRUE(ambushCame);
}

TEST(AutoplayBotTest, ResumesFromTheCheckpointAfterADeathOnACheckpointLevel) {
    bool struck = false;
    bool resumed = false;
    std::optional<double> arrived;
    const Outcome outcome = PlayStory(4, 0, {}, [&](Engine& engine) {
        const PlayerSaveState& record = GlobalController::instance->playerSaveState;
        if (engine.ActiveSceneName() != "World1_2") return;
        resumed |= struck && record.isRespawn;
        auto* player = engine.FindObjectOfType<PlayerController>();
        if (struck || !player || record.currentCheckpoint != "World1_2") return;
        if (!arrived) arrived = engine.Time().time;
        // Once the checkpoint has been reached and the bot has played a while.
        if (engine.Time().time < *arrived + 5.0) return;
        player->TakeDamage(1000.0f);
        struck = true;
    });
    EXPECT_TRUE(outcome.finished);
    EXPECT_TRUE(resumed);
    ASSERT_EQ(outcome.reports.size(), testing::StoryLevels().size());
    EXPECT_EQ(outcome.reports[1].restarts, 1);
    EXPECT_EQ(outcome.reports[1].checkpointResumes, 1);
    // The try that died counts toward the level's time in all tries, not toward the winning one.
    EXPECT_GT(outcome.reports[1].secondsInAllTries, outcome.reports[1].seconds + 1.0);
    EXPECT_EQ(outcome.reports[2].checkpointResumes, 0);
    EXPECT_DOUBLE_EQ(outcome.reports[2].secondsInAllTries, outcome.reports[2].seconds);
}

/// What the bot met on its way through the story.
struct StorySeen {
    std::set<std::string> prompts;
    std::set<std::string> speakers;
    std::set<std::string> cutscenes;
    bool videoShown = false;
};

void Watch(Engine& engine, StorySeen& seen) {
    // The line stays in place after its prompt ends: a prompt over within its own frame (the
    // shooting one, when the bot already aims) counts too.
    if (const auto* tutorial = engine.FindObjectOfType<Tutorial>();
        tutorial && tutorial->tutorialText) {
        const std::string& line = tutorial->tutorialText->GetComponent<Text>()->text;
        if (!line.empty()) seen.prompts.insert(line);
    }
    if (const auto* box = engine.FindObjectOfType<DialogManager>(); box && box->IsOpen())
        seen.speakers.insert(box->nameText->text);
    for (const CutSceneController* cutscene : engine.FindObjectsOfType<CutSceneController>())
        if (cutscene->IsPlaying()) seen.cutscenes.insert(cutscene->GetObject().name);
    if (const auto* video = engine.FindObjectOfType<VideoPlayer>(); video && video->IsPlaying())
        seen.videoShown = true;
}

// Odd seeds answer the tutorial question with yes and take every prompt on the way by using
// its control; even seeds skip them. Both watch the opening video, tap through the dialogue,
// wait out the cutscenes and win every level, the last one ending on the closing video.
TEST(AutoplayBotTest, TakesOrSkipsTheTutorialAndSitsThroughTheStory) {
    for (const uint64_t seed : {3u, 4u}) {
        SCOPED_TRACE(seed);
        StorySeen seen;
        bool prefsRead = false;
        int showTutorial = -1;
        const Outcome outcome = PlayStory(seed, 1, {}, [&](Engine& engine) {
            Watch(engine, seen);
            if (!prefsRead && engine.ActiveSceneName() == "World1_2") {
                prefsRead = true;
                showTutorial = engine.Prefs().GetInt("ShowTutorial", -1);
            }
        });
        EXPECT_TRUE(outcome.finished);
        EXPECT_EQ(outcome.reports.size(), testing::StoryLevels().size());
        EXPECT_TRUE(seen.videoShown);
        EXPECT_EQ(seen.speakers, (std::set<std::string>{"Dr. Voss", "Ryn", "Containment"}));
        EXPECT_EQ(seen.cutscenes,
                  (std::set<std::string>{"Cutscene Opening", "Cutscene StoreReveal",
                                         "Cutscene BruteFocus", "Cutscene Ending"}));
        if (seed % 2 == 1) {
            EXPECT_EQ(showTutorial, 1);
            EXPECT_EQ(seen.prompts.size(), 6u) << ::testing::PrintToString(seen.prompts);
            for (const std::string& line : seen.prompts) RecordProperty("prompt", line);
        } else {
            EXPECT_EQ(showTutorial, 0);
            EXPECT_TRUE(seen.prompts.empty());
        }
    }
}

/// Runs the program with the bot on `dataFolder`; returns its exit code and standard output.
std::pair<int, std::string> RunAutoplay(const std::filesystem::path& dataFolder) {
    const std::string command = std::string(STRAINBREAKER_BINARY_DIR) +
                                "/strainbreaker --headless --autoplay --seed 11 --data-dir '" +
                                dataFolder.string() + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, ""};
    std::string output;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    return {pclose(pipe), output};
}

// The program's own way in: --autoplay starts at the main menu, goes through the lobby into a
// new story, prints one line per level and ends once the story's last level leads out of the
// levels. A second run on the same save continues at the saved level, the last one.
TEST(AutoplayBotTest, ProgramPlaysTheStoryAndPrintsALinePerLevel) {
    testing::TempFolder folder;
    const auto [firstCode, first] = RunAutoplay(folder.Path());
    EXPECT_EQ(firstCode, 0) << first;
    const std::vector<std::string> levels = testing::StoryLevels();
    for (const std::string& level : levels)
        EXPECT_NE(first.find("autoplay: " + level + " won in "), std::string::npos) << first;
    EXPECT_NE(first.find("enemies killed, health "), std::string::npos) << first;

    const auto [againCode, again] = RunAutoplay(folder.Path());
    EXPECT_EQ(againCode, 0) << again;
    EXPECT_EQ(again.find("World1_1 won"), std::string::npos) << again;
    EXPECT_NE(again.find(levels.back() + " won in "), std::string::npos) << again;
}

}  // namespace
}  // namespace sb
