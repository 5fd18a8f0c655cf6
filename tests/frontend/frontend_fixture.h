#pragma once

#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/preference_store.h"
#include "state/global_controller.h"
#include "state/player_save_state_codec.h"
#include "state/save_writer.h"
#include "support/test_engine.h"

namespace sb::testing {

/// Menu scenes written as files and entered through a real scene switch, with the game's
/// global controller kept alive across switches as in the game.
class FrontendTest : public EngineTest {
  protected:
    void SetUp() override {
        WriteAsset("resources/WeaponDictionary.json", R"({"weapons": [
            {"weaponType": 0, "level": 0, "damage": 5, "magazineSize": 10, "rateOfFire": 0.25}]})");
        WriteAsset("templates/GlobalObject.json",
                   R"({"name": "GlobalObject", "keepAlive": true,
                       "components": [{"type": "GlobalController"}]})");
        for (const char* scene :
             {"MainSelection", "StoryLobby", "World1_1", "World1_3", "World1_5"})
            WriteScene(scene, R"({"objects": []})");
    }

    void WriteScene(const std::string& name, const std::string& json) {
        WriteAsset("scenes/" + name + ".json", json);
    }

    /// The engine with a ready global controller whose record `prepare` has shaped.
    template <class F>
    GlobalController& StartGame(F prepare, bool debugBuild = false) {
        std::filesystem::create_directories(Assets() / "scenes");
        std::filesystem::create_directories(Assets() / "templates");
        EngineConfig config;
        config.assetsFolder = Assets();
        config.dataFolder = Data();
        config.seed = 1;
        config.debugBuild = debugBuild;
        engine_ = std::make_unique<Engine>(config);
        auto& global = GetEngine().CreateObject("GlobalObject").AddComponent<GlobalController>();
        prepare(global.playerSaveState);
        return global;
    }
    GlobalController& StartGame() {
        return StartGame([](PlayerSaveState&) {});
    }

    /// Switches to the scene and runs its first frame.
    void Enter(const std::string& scene) {
        ASSERT_TRUE(GetEngine().LoadScene(scene));
        Step();
        ASSERT_EQ(GetEngine().ActiveSceneName(), scene);
    }
    /// The scene a load has been asked for, after the frame that switches to it.
    std::string SceneAfterSwitch() {
        Step();
        return GetEngine().ActiveSceneName();
    }

    PlayerSaveState& Record() { return GlobalController::instance->playerSaveState; }
    PreferenceStore& Prefs() { return GetEngine().Prefs(); }
    /// The record as the save file holds it once the frame's saves are written.
    std::optional<PlayerSaveState> SavedRecord() {
        GetEngine().Service<SaveWriter>().Flush();
        std::ifstream in(Data() / GlobalController::kSaveFileName, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        return PlayerSaveStateCodec::Decode(bytes);
    }

    /// Active or not, by path from a root.
    SceneObject& Object(const std::string& path) {
        const size_t slash = path.find('/');
        for (SceneObject* o : GetEngine().AllObjects()) {
            if (o->Parent() || o->name != path.substr(0, slash)) continue;
            if (slash == std::string::npos) return *o;
            if (Transform* t = o->GetTransform().Find(path.substr(slash + 1)))
                return t->GetObject();
        }
        throw std::runtime_error("no object " + path);
    }
    template <class T>
    T& Get(const std::string& path) {
        T* found = Object(path).GetComponent<T>();
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }
    bool Shown(const std::string& path) { return Object(path).ActiveInHierarchy(); }

    LogCapture log_;
};

}  // namespace sb::testing
