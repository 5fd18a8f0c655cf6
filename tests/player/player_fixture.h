#pragma once

#include <functional>
#include <string>
#include <vector>

#include "level/level_controller.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "player/firearm.h"
#include "player/player_controller.h"
#include "player/player_gun_controller.h"
#include "state/global_controller.h"
#include "support/damage_recorder.h"
#include "support/game_pieces.h"
#include "support/object_builder.h"
#include "support/test_engine.h"

namespace sb::testing {

/// A level scene with the player as the game builds it: the two joysticks, the HUD, the five
/// weapons as children (pistol, shotgun, rifle, knife, flamethrower), a reload animation whose
/// end calls FinishReload, the level controller and one far-away enemy that keeps the level
/// from being won at once. The global controller lives across the scene switch, as in the game.
class PlayerTest : public EngineTest {
  protected:
    /// Reload animation length in seconds.
    static constexpr float kReloadSeconds = 0.5f;

    void SetUp() override;

    /// The story the next EnterLevel starts: the pistol unlocked and selected with 10 rounds
    /// loaded and 50 in reserve, then `edit` applied to the record.
    void StartGame(std::function<void(PlayerSaveState&)> edit = {});
    /// Writes the level scene (with `extraObjects` after the standard ones), makes a fresh
    /// engine with the global controller and enters the level; the loadout has been restored
    /// when this returns.
    void EnterLevel(const std::string& scene = "World1_3",
                    const std::vector<Json>& extraObjects = {});

    PlayerSaveState& Record() { return GlobalController::instance->playerSaveState; }
    SceneObject& Object(const std::string& path);
    PlayerController& Player();
    PlayerGunController& Guns();
    Firearm& Weapon(const std::string& name);
    LevelController& Level();
    Joystick& Aim();
    Joystick& Move();
    std::string AmmoText();
    /// Texts of the on-screen messages shown now.
    std::vector<std::string> Messages();
    std::vector<SceneObject*> Bullets() { return GetEngine().FindObjectsWithTag("Bullet"); }
    /// Runs frames for about `seconds` of game time.
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

    /// A solid static box with a damage recorder.
    static ObjectBuilder BoxJson(const std::string& name, float x, float y, float size = 1.0f,
                                 const std::string& tag = "Untagged");

    LogCapture log_;

  private:
    void MakeGame();
    std::function<void(PlayerSaveState&)> edit_;
};

}  // namespace sb::testing
