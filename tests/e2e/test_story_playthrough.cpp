// The autoplay bot plays the story's levels in turn, headless, and the save file it
// leaves behind is read back with savetool.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/autoplay_bot.h"
#include "level/level_controller.h"
#include "platform/core/engine.h"
#include "platform/core/preference_store.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "player/firearm.h"
#include "player/player_controller.h"
#include "player/player_gun_controller.h"
#include "state/global_controller.h"
#include "support/story_levels.h"
#include "support/test_engine.h"

namespace sb {
namespace {

using json = nlohmann::json;

/// What the player carried when it left a level: the magazines by weapon and the health bar.
struct Carried {
    std::map<WeaponType, int> magazines;
    float health = 0.0f;
};

class StoryPlaythrough : public ::testing::Test {
  protected:
    void SetUp() override {
        const EngineConfig config = testing::GameAssetsConfig(folder_.Path(), 20261223);
        engine_ = std::make_unique<Engine>(config);
        ASSERT_TRUE(engine_->LoadScene("MainSelection"));
        bot_ = &engine_->Service<AutoplayBot>();
        bot_->printReports = false;
    }

    /// Runs until the bot is through, remembering what the player held in each level's last
    /// frame before the scene changed.
    void Play(double maxSeconds) {
        std::string scene = engine_->ActiveSceneName();
        Carried now;
        while (!bot_->Finished() && engine_->Time().time < maxSeconds) {
            engine_->Frame(1.0f / 60.0f);
            if (engine_->ActiveSceneName() != scene) {
                if (!now.magazines.empty()) carried_[scene] = now;
                scene = engine_->ActiveSceneName();
                now = {};
            }
            if (auto* guns = engine_->FindObjectOfType<PlayerGunController>()) {
                for (const Firearm* f : guns->allFirearms)
                    now.magazines[f->weaponType] = f->currentAmmo;
                now.health = guns->playerController->Healthbar->value;
                WatchPools(*guns);
            }
            ReadMessages();
            NoteVisit();
        }
        EndVisit();
    }

    void NoteVisit() {
        const auto* level = engine_->FindObjectOfType<LevelController>();
        if (level == visit_) return;
        EndVisit(engine_->ActiveSceneName() != visitScene_);
        visit_ = level;
        visitScene_ = engine_->ActiveSceneName();
    }
    void EndVisit(bool wentOn = true) {
        if (wentOn) {
            for (const auto& [type, rounds] : visitGained_) gained_[type] += rounds;
            for (const auto& [type, rounds] : visitAnnounced_) announced_[type] += rounds;
        }
        visitGained_.clear();
        visitAnnounced_.clear();
    }

    /// Adds up what the pools of one loadout gained from frame to frame. Reloads only take, but
    /// a reload in the frame a box is taken hides part of the box: the rounds it moved into the
    /// magazine count to the gain then.
    void WatchPools(PlayerGunController& guns) {
        const bool same = watched_ == &guns;
        for (WeaponType type : {WeaponType::Pistol, WeaponType::Shotgun, WeaponType::Rifle}) {
            const int pool = *guns.PoolOf(type);
            const Firearm* firearm = guns.FindFirearm(type);
            const int magazine = firearm ? firearm->currentAmmo : 0;
            if (same && guns.HasLoaded() && pool != pools_[type]) {
                const int net = pool - pools_[type] + std::max(0, magazine - magazines_[type]);
                if (net > 0) visitGained_[type] += net;
            }
            pools_[type] = pool;
            magazines_[type] = magazine;
        }
        watched_ = guns.HasLoaded() ? &guns : nullptr;
    }

    /// Notes each on-screen message once, and the rounds that "x30 Rifle ammo" ones announce.
    void ReadMessages() {
        auto* level = engine_->FindObjectOfType<LevelController>();
        if (!level || !level->messagegrid) return;
        for (Transform* child : level->messagegrid->Children()) {
            SceneObject& message = child->GetObject();
            if (std::find(seen_.begin(), seen_.end(), &message) != seen_.end()) continue;
            seen_.emplace_back(&message);
            const std::string text = message.GetComponent<Text>()->text;
            messages_.push_back(engine_->ActiveSceneName() + ": " + text);
            int rounds = 0;
            char weapon[16] = {};
            if (std::sscanf(text.c_str(), "x%d %15s ammo", &rounds, weapon) != 2) continue;
            for (WeaponType type : {WeaponType::Pistol, WeaponType::Shotgun, WeaponType::Rifle})
                if (WeaponTypeName(type) == weapon) visitAnnounced_[type] += rounds;
        }
    }
    bool Said(const std::string& line) const {
        return std::find(messages_.begin(), messages_.end(), line) != messages_.end();
    }

    json DumpSave() {
        const auto file = folder_.Path() / GlobalController::kSaveFileName;
        const auto out = folder_.Path() / "dump.json";
        const std::string command = std::string(STRAINBREAKER_BINARY_DIR) + "/savetool dump '" +
                                    file.string() + "' > '" + out.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream in(out);
        return json::parse(in, nullptr, false);
    }

    int WorldProgress() { return engine_->Prefs().GetInt("World1", -1); }

    testing::TempFolder folder_;
    std::unique_ptr<Engine> engine_;
    AutoplayBot* bot_ = nullptr;
    std::map<std::string, Carried> carried_;
    const PlayerGunController* watched_ = nullptr;
    std::map<WeaponType, int> pools_, magazines_, gained_, announced_;
    /// The same for the level visit under way: a visit that ends in a restart may cut a
    /// checkpoint's announcements short, so only visits that go on elsewhere are added up.
    std::map<WeaponType, int> visitGained_, visitAnnounced_;
    const LevelController* visit_ = nullptr;
    std::string visitScene_;
    std::vector<Weak<SceneObject>> seen_;
    std::vector<std::string> messages_;
};

TEST_F(StoryPlaythrough, BotWinsEveryLevelAndTheSaveCarriesThePlayer) {
    const std::vector<std::string> levels = testing::StoryLevels();
    ASSERT_GE(levels.size(), 2u);
    Play(300.0 * static_cast<double>(levels.size()));
    ASSERT_TRUE(bot_->Finished());
    const auto& reports = bot_->Reports();
    ASSERT_EQ(reports.size(), levels.size());
    for (size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(reports[i].scene, levels[i]);
        EXPECT_GT(reports[i].enemiesKilled, 0) << levels[i];
        EXPECT_GT(reports[i].healthLeft, 0.0f) << levels[i];
    }

    // The last save was the last level's start: it names the level and holds what the player
    // carried out of the one before. Leaving the last level stored its own values in the
    // record, which reach the file with the next save.
    const std::string& last = levels.back();
    const std::string& beforeLast = levels[levels.size() - 2];
    const json save = DumpSave();
    ASSERT_TRUE(save.is_object());
    EXPECT_EQ(save["currentLevel"], last);
    EXPECT_EQ(save["previousLevel"], beforeLast);
    ASSERT_TRUE(carried_.count(beforeLast));
    const Carried& out = carried_[beforeLast];
    EXPECT_FLOAT_EQ(save["health"].get<float>(), out.health);
    EXPECT_EQ(save["loadedPistolAmmo"], out.magazines.at(WeaponType::Pistol));
    EXPECT_EQ(save["loadedRifleAmmo"], out.magazines.at(WeaponType::Rifle));
    EXPECT_EQ(save["loadedShotgunAmmo"], out.magazines.at(WeaponType::Shotgun));
    EXPECT_EQ(WorldProgress(), static_cast<int>(levels.size()));

    const PlayerSaveState& record = GlobalController::instance->playerSaveState;
    ASSERT_TRUE(carried_.count(last));
    EXPECT_FLOAT_EQ(record.health, carried_[last].health);
    // Medkits on the way out after the win may add to it, and a spit still in the air may take
    // from it, but the player walked out alive.
    EXPECT_GT(record.health, 0.0f);
    EXPECT_EQ(record.previousLevel, last);

    // The story starts with every firearm locked: the pistol came from World1_1's pickup, the
    // shotgun from World1_3's; World1_2 is the first checkpoint level, and the save names the
    // last checkpoint reached.
    EXPECT_TRUE(Said("World1_1: You have unlocked the Pistol!"));
    EXPECT_TRUE(Said("World1_3: You have unlocked the Shotgun!"));
    EXPECT_TRUE(Said("World1_2: Checkpoint Reached"));
    EXPECT_EQ(save["unlockedPistol"], true);
    EXPECT_EQ(save["unlockedShotgun"], true);
    std::string lastCheckpoint;
    for (const std::string& level : levels)
        if (Said(level + ": Checkpoint Reached")) lastCheckpoint = level;
    EXPECT_EQ(save["currentCheckpoint"], lastCheckpoint);
    // Every round that reached a pool during play was announced by a box or a checkpoint.
    EXPECT_GT(announced_[WeaponType::Pistol], 0);
    for (WeaponType type : {WeaponType::Pistol, WeaponType::Shotgun, WeaponType::Rifle})
        EXPECT_EQ(gained_[type], announced_[type]) << WeaponTypeName(type);
}

}  // namespace
}  // namespace sb
