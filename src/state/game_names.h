#pragma once

#include <string>
#include <string_view>

// Every fixed name the game uses to meet the preference store, the scenes, tags, looked-up
// objects and named messages. Spelled here once so that a typo cannot split a key in two.
namespace sb::names {

// --- preference keys (world-dependent ones are built by the functions below) -----------
inline constexpr std::string_view kShowTutorial = "ShowTutorial";
inline constexpr std::string_view kHasRated = "HasRated";
inline constexpr std::string_view kVolume = "Volume";
inline constexpr std::string_view kMusicVolume = "MusicVolume";
inline constexpr std::string_view kGraphics = "Graphics";
inline constexpr std::string_view kMasterVolume = "MasterVolume";
inline constexpr std::string_view kUpgradeBenchSuffix = "_UpgradeBench";

/// The int key holding a world's progress: the world's name itself.
inline std::string WorldProgressKey(std::string_view world) {
    return std::string(world);
}
/// The int key holding the level whose bench was used last, e.g. "World1_UpgradeBench".
inline std::string UpgradeBenchKey(std::string_view world) {
    return std::string(world) + std::string(kUpgradeBenchSuffix);
}

// --- scenes ------------------------------------------------------------------------------
inline constexpr std::string_view kMainSelectionScene = "MainSelection";
inline constexpr std::string_view kStoryLobbyScene = "StoryLobby";
/// Loaded only by the level loader when its target scene fails to load, and by a doorway
/// stepping past the world's first or last level.
inline constexpr std::string_view kLevelLoaderFallbackScene = "Story_Lobby";

// --- tags --------------------------------------------------------------------------------
inline constexpr std::string_view kPlayerTag = "Player";
inline constexpr std::string_view kLevelControllerTag = "LevelController";
inline constexpr std::string_view kEnemyTag = "Enemy";
inline constexpr std::string_view kBulletTag = "Bullet";
inline constexpr std::string_view kUpgradeBenchTag = "UpgradeBench";
inline constexpr std::string_view kMainCameraTag = "MainCamera";

// --- scene-object names looked up -------------------------------------------------------
inline constexpr std::string_view kLevelControllerObject = "LevelController";
inline constexpr std::string_view kGlobalObject = "GlobalObject";
inline constexpr std::string_view kAlertMessageObject = "Message";
inline constexpr std::string_view kAlertContinueObject = "Continue";
inline constexpr std::string_view kAlertCancelObject = "Cancel";

// --- widgets the autoplay bot presses, as paths below the object named first ------------
/// Below the player.
inline constexpr std::string_view kReloadButton = "HUD/Reload Button";
inline constexpr std::string_view kSwitchWeaponButton = "HUD/Switch Button";
inline constexpr std::string_view kInteractButton = "HUD/Interact Button";
/// Below the level's failed screen.
inline constexpr std::string_view kFailedRestartButton = "Panel/Restart";
/// The bench reminder's "Leave anyway" button, below the reminder a doorway shows.
inline constexpr std::string_view kReminderLeaveButton = "Window/Leave";
/// The upgrade bench's confirm and close buttons and its firearm tabs, below its panel.
inline constexpr std::string_view kBenchConfirmButton = "Window/Confirm";
inline constexpr std::string_view kBenchCloseButton = "Window/Close";
inline constexpr std::string_view kBenchPistolTab = "Window/Pistol Tab";
inline constexpr std::string_view kBenchShotgunTab = "Window/Shotgun Tab";
inline constexpr std::string_view kBenchRifleTab = "Window/Rifle Tab";
inline constexpr std::string_view kFailedCheckpointButton = "Panel/Checkpoint";
/// The dialogue box's continue button, below its panel.
inline constexpr std::string_view kDialogueContinueButton = "Continue";
/// Below the pause menu's panel.
inline constexpr std::string_view kPauseResumeButton = "Resume";
/// Below a difficulty screen.
inline constexpr std::string_view kDifficultyBackButton = "Back";
inline constexpr std::string_view kDifficultyConfirmButton = "Confirm";
/// From the scene root of the main menu.
inline constexpr std::string_view kMainMenuStoryButton = "Menu/Story";
/// Below the main menu's rating prompt.
inline constexpr std::string_view kRatingNotNowButton = "Not Now";

// --- layers ------------------------------------------------------------------------------
inline constexpr std::string_view kWallsLayer = "Walls";
inline constexpr std::string_view kDoorsLayer = "Doors";

// --- named messages ---------------------------------------------------------------------
inline constexpr std::string_view kTakeDamageMessage = "TakeDamage";

// --- level scene names: world + "_" + number ---------------------------------------------

struct LevelSceneName {
    std::string world;
    /// 0 when the number piece is missing or not a decimal integer.
    int level = 0;
};

/// "World1", 12 -> "World1_12".
std::string FormatLevelSceneName(std::string_view world, int level);

/// Splits at every "_": the first piece is the world, the second read as a decimal integer
/// is the level (0 when it is not one), further pieces are ignored. A name without "_" gives
/// the whole name as the world and level 0.
LevelSceneName ParseLevelSceneName(std::string_view sceneName);

}  // namespace sb::names
