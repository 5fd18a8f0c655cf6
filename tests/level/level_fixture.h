#pragma once

#include <array>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "level/level_controller.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/preference_store.h"
#include "platform/ui/text.h"
#include "state/global_controller.h"
#include "state/player_save_state_codec.h"
#include "state/save_writer.h"
#include "support/object_builder.h"
#include "support/test_engine.h"

namespace sb::testing {

/// What a fixture level holds beyond the level controller and its screens.
struct LevelLayout {
    /// Enemies in the easy, medium, hard and very hard groups.
    std::array<int, 4> groupSizes{1, 2, 3, 4};
    /// Enemies placed outside the groups.
    int looseEnemies = 0;
    /// The components of every enemy, a JSON list of {"type": ..., fields...}.
    Json enemyComponents = Json::array();
    bool alwaysSpawn = false;
    bool spawnEnemies = true;
    /// Which of the four groups the level controller is given (a group not given stays as the
    /// scene made it).
    std::array<bool, 4> groupsWired{true, true, true, true};
    /// The player carries a weapon loadout with a pistol, a rifle and a shotgun, which the
    /// level loader reads.
    bool withLoadout = false;
    /// Further components of the level controller's object, a JSON list of
    /// {"type": ..., fields...}.
    Json levelControllerComponents = Json::array();
    /// Further objects after the standard ones (JSON objects, or their texts).
    std::vector<Json> extraObjects;
};

/// Level scenes written as files, entered through a real scene switch with a global controller
/// kept alive across it, as in the game.
class LevelTest : public EngineTest {
  protected:
    void SetUp() override {
        WriteAsset("resources/WeaponDictionary.json", R"({"weapons": [
            {"weaponType": 0, "level": 0, "damage": 5, "magazineSize": 10, "rateOfFire": 0.25},
            {"weaponType": 1, "level": 0, "damage": 3, "magazineSize": 10, "rateOfFire": 0.25},
            {"weaponType": 2, "level": 0, "damage": 10, "magazineSize": 20, "rateOfFire": 0.2}]})");
        for (const char* lobby : {"StoryLobby", "Story_Lobby"})
            WriteScene(lobby, R"({"objects": []})");
    }

    void WriteScene(const std::string& name, const std::string& json) {
        WriteAsset("scenes/" + name + ".json", json);
    }
    void WriteLevel(const std::string& name, const LevelLayout& layout = {}) {
        WriteScene(name, LevelSceneJson(layout));
    }

    /// The engine and the game's global controller, with a story started at `difficulty`.
    GlobalController& StartGame(int difficulty = 1) {
        MakeEngine();
        auto& global = GetEngine().CreateObject("GlobalObject").AddComponent<GlobalController>();
        global.playerSaveState.InitPlayerStats();
        global.playerSaveState.difficulty = difficulty;
        return global;
    }
    PlayerSaveState& Record() { return GlobalController::instance->playerSaveState; }
    PreferenceStore& Prefs() { return GetEngine().Prefs(); }
    /// The record as the save file holds it once the frame's saves are written.
    std::optional<PlayerSaveState> SavedRecord() {
        GetEngine().Service<SaveWriter>().Flush();
        std::ifstream in(Data() / "playerState.data", std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        return PlayerSaveStateCodec::Decode(bytes);
    }

    /// Switches to the scene and runs its first frame.
    void Enter(const std::string& scene) {
        ASSERT_TRUE(GetEngine().LoadScene(scene));
        Step();
        ASSERT_EQ(GetEngine().ActiveSceneName(), scene);
    }
    LevelController& Level() {
        SceneObject* object = GetEngine().FindWithTag("LevelController");
        EXPECT_NE(object, nullptr);
        return *object->GetComponent<LevelController>();
    }
    SceneObject& Object(const std::string& path) {
        SceneObject* found = FindAny(path);
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }
    /// Active or not, by path from a root.
    SceneObject* FindAny(const std::string& path) {
        const size_t slash = path.find('/');
        for (SceneObject* o : GetEngine().AllObjects()) {
            if (o->Parent() || o->name != path.substr(0, slash)) continue;
            if (slash == std::string::npos) return o;
            if (Transform* t = o->GetTransform().Find(path.substr(slash + 1)))
                return &t->GetObject();
        }
        return nullptr;
    }
    std::vector<SceneObject*> ActiveEnemies() { return GetEngine().FindObjectsWithTag("Enemy"); }
    /// Every active enemy dies as an enemy does: reported, then removed.
    void KillAll() {
        for (SceneObject* enemy : ActiveEnemies()) {
            Level().EnemyKilled(*enemy);
            GetEngine().Destroy(*enemy);
        }
        Step();
    }
    std::string CountText() { return Object("HUD/Count").GetComponent<Text>()->text; }

    static std::string LevelSceneJson(const LevelLayout& layout);
    /// A doorway at (x, 0) with a one-unit opened leaf; `progression` is "Forward" or "Backward".
    static ObjectBuilder DoorwayJson(const std::string& name, const std::string& progression,
                                     float x);
    /// An upgrade bench tagged for the doorways to find.
    static ObjectBuilder BenchJson();
    /// A loose body that is not the player, at (0, -9).
    static ObjectBuilder CrateJson();

    /// Puts an object (and its body) at (x, y) and runs a few physics steps.
    void Place(const std::string& name, float x, float y) {
        Object(name).GetTransform().SetPosition({x, y, 0});
        Step(3);
    }

    LogCapture log_;
};

}  // namespace sb::testing
