#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "enemies/enemy_controller.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "state/global_controller.h"
#include "support/test_engine.h"

namespace sb::testing {
namespace {

namespace fs = std::filesystem;

fs::path GameAssets() {
    return fs::path(STRAINBREAKER_SOURCE_DIR) / "assets";
}

/// The game's enemy templates: every template file with an enemy controller.
std::vector<std::string> EnemyTemplateNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(GameAssets() / "templates")) {
        std::ifstream file(entry.path());
        const std::string text{std::istreambuf_iterator<char>(file), {}};
        if (text.find("\"EnemyController\"") != std::string::npos)
            names.push_back(entry.path().stem().string());
    }
    return names;
}

/// An engine on the game's own assets, with the global object in it.
struct GameWithGlobalObject {
    GameWithGlobalObject() { engine.Instantiate(*engine.FindTemplate("GlobalObject")); }
    static EngineConfig Config(const TempFolder& data) {
        EngineConfig config;
        config.assetsFolder = GameAssets();
        config.dataFolder = data.Path();
        return config;
    }
    TempFolder data;
    Engine engine{Config(data)};
};

// The easiest difficulty takes the most off an enemy's damage; what is left must still hurt.
TEST(EnemyTemplatesTest, EveryEnemyHurtsOnEveryDifficulty) {
    const std::vector<std::string> enemies = EnemyTemplateNames();
    ASSERT_FALSE(enemies.empty());
    for (int difficulty = 0; difficulty <= 3; ++difficulty) {
        GameWithGlobalObject game;
        Engine& engine = game.engine;
        ASSERT_NE(GlobalController::instance, nullptr);
        GlobalController::instance->SetDifficulty(difficulty);
        std::vector<Weak<EnemyController>> placed;
        for (const std::string& name : enemies) {
            SceneObject* enemy = engine.Instantiate(*engine.FindTemplate(name), {0, 0, 0});
            ASSERT_NE(enemy, nullptr) << name;
            placed.emplace_back(enemy->GetComponent<EnemyController>());
        }
        engine.Frame(1.0f / 60.0f);  // each enemy adjusts its damage before its first frame
        for (size_t i = 0; i < enemies.size(); ++i) {
            EnemyController* enemy = placed[i].Get();
            ASSERT_NE(enemy, nullptr) << enemies[i];
            EXPECT_GE(enemy->damage, 1.0f) << enemies[i] << " at difficulty " << difficulty;
        }
    }
}

// A kill leaves a splash where the enemy fell, for a moment only; a splitter's leaves once its
// copies are out and it goes.
TEST(EnemyTemplatesTest, EveryEnemyLeavesASplashWhereItFallsForAMoment) {
    for (const std::string& name : EnemyTemplateNames()) {
        SCOPED_TRACE(name);
        GameWithGlobalObject game;
        Engine& engine = game.engine;
        SceneObject* enemy = engine.Instantiate(*engine.FindTemplate(name), {3, 2, 0});
        ASSERT_NE(enemy, nullptr);
        engine.Frame(1.0f / 60.0f);
        auto* controller = enemy->GetComponent<EnemyController>();
        ASSERT_TRUE(controller->deathEffect);
        enemy->SendMessage("TakeDamage", 1.0e6f);
        SceneObject* splash = nullptr;
        for (int frame = 0; frame < 120 && !splash; ++frame) {
            engine.Frame(1.0f / 60.0f);
            splash = engine.Find("EnemyDeath");
        }
        ASSERT_NE(splash, nullptr);
        EXPECT_FLOAT_EQ(splash->GetTransform().Position().x, 3.0f);
        for (int frame = 0; frame < 60 * EnemyController::kDeathEffectSeconds + 2; ++frame)
            engine.Frame(1.0f / 60.0f);
        EXPECT_EQ(engine.Find("EnemyDeath"), nullptr);
    }
}

}  // namespace
}  // namespace sb::testing
