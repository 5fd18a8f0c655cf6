/*
 * Runs a level from its start to its win or loss around one list of living enemies. Awake reads
 * the world and level number from the scene name and switches the difficulty groups off;
 * PlayerReady later may turn one on, builds the list and saves. From then on AddEnemy and
 * EnemyKilled change the list and pass through UpdateEnemyCount, which calls Win at zero. Stored
 * world progress links the levels: Win writes it, Awake reads it to decide whether the level was
 * cleared before, and RestartFromCheckpoint resets it.
 */
#include "level/level_controller.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

#include "level/any_range_chaser.h"
#include "level/level_loader.h"
#include "level/tutorial.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/preference_store.h"
#include "platform/core/printable.h"
#include "platform/scene/type_builder.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "player/player_controller.h"
#include "state/difficulty.h"
#include "state/game_names.h"
#include "state/global_controller.h"
#include "state/world_dictionary.h"

namespace sb {

namespace {

constexpr float kMessageLifetime = 3.25f;
constexpr size_t kChaseFromAnywhereCount = 5;
constexpr const char* kTutorialQuestion = "Would you like to see the tutorial prompts?";

void SetActiveIfSet(SceneObject* object, bool active) {
    if (object) object->SetActive(active);
}

SceneObject* DirectChild(SceneObject& parent, std::string_view name) {
    Transform* child = parent.GetTransform().Find(name);
    return child ? &child->GetObject() : nullptr;
}

/// Labels one of the alert box's two buttons; pressing it hides the alert, then `chosen` runs.
void AddAlertChoice(SceneObject& alertBox, std::string_view name, std::string label,
                    std::function<void()> chosen) {
    SceneObject* choice = DirectChild(alertBox, name);
    if (!choice) return;
    if (Text* text = choice->GetComponentInChildren<Text>(true)) text->SetText(std::move(label));
    Button* button = choice->GetComponent<Button>();
    if (!button) return;
    // The listener holds the button's object weakly, so it does not depend on the object still
    // existing when it runs. The object was found as a direct child of the alert box, which makes
    // its parent the panel to hide.
    const Weak<SceneObject> pressed(choice);
    button->onClick.AddListener([pressed, chosen = std::move(chosen)] {
        if (pressed && pressed->Parent()) pressed->Parent()->SetActive(false);
        chosen();
    });
}

}  // namespace

SB_REGISTER_COMPONENT(LevelController) {
    type.Field(SB_FIELD(alertBox))
        .Field(SB_FIELD(LevelLoader))
        .Field(SB_FIELD(spawnEnemies))
        .Field(SB_FIELD(levelCompletedEvent))
        .Field(SB_FIELD(levelOverEvent))
        .Field(SB_FIELD(remainingEnemyText))
        .Field(SB_FIELD(levelFailedScreen))
        .Field(SB_FIELD(levelCompleteScreen))
        .Field(SB_FIELD(otherUI))
        .Field(SB_FIELD(joysticks))
        .Field(SB_FIELD(messageTemplate))
        .Field(SB_FIELD(messagegrid))
        .Field(SB_FIELD(levelStarted))
        .Field(SB_FIELD(enemiesEasy))
        .Field(SB_FIELD(enemiesMedium))
        .Field(SB_FIELD(enemiesHard))
        .Field(SB_FIELD(enemiesVeryhard))
        .Field(SB_FIELD(levelcompleteAnimator))
        .Field(SB_FIELD(alwaysSpawn))
        .Operation("PublishMessage", &LevelController::PublishMessage)
        .Operation("PlayerReady", &LevelController::PlayerReady)
        .Operation("Lose", &LevelController::Lose)
        .Operation("RestartFromCheckpoint", &LevelController::RestartFromCheckpoint)
        .Operation("ReturnToLobby", &LevelController::ReturnToLobby)
        .Operation("Restart", &LevelController::Restart)
        .Operation("ShowTutorialAlert", &LevelController::ShowTutorialAlert)
        .Operation("AskAboutTutorial", &LevelController::AskAboutTutorial)
        .Operation("ShowReloadTutorial", &LevelController::ShowReloadTutorial)
        .Operation("ShowSwitchWeaponTutorial", &LevelController::ShowSwitchWeaponTutorial)
        .Operation("ShowShootingTutorial", &LevelController::ShowShootingTutorial)
        .Operation("ShowUpgradeBenchTutorial", &LevelController::ShowUpgradeBenchTutorial)
        .Operation("ShowEnemyTutorial", &LevelController::ShowEnemyTutorial)
        .Operation("HideOtherUI", &LevelController::HideOtherUI)
        .Operation("ShowOtherUI", &LevelController::ShowOtherUI);
}

void LevelController::Awake() {
    playerController = FindComponentWithTag<PlayerController>(names::kPlayerTag);
    tutorial = GetComponent<Tutorial>();
    DisableEnemies();

    const std::string& sceneName = GetEngine().ActiveSceneName();
    const names::LevelSceneName parsed = names::ParseLevelSceneName(sceneName);
    world = parsed.world;
    lvl = parsed.level;
    // A name without "_" is no level of a world: it never counts as cleared before.
    if (sceneName.find('_') == std::string::npos) return;
    const int progress = GetEngine().Prefs().GetInt(names::WorldProgressKey(world), 0);
    // The comparison is strict because Win stores a level's own number. With progress 3, level 2
    // counts as cleared (3 > 2), but level 3 does not (3 > 3 is false) and is fought again until a
    // later level raises the progress.
    hasBeenCompletedBefore = progress > lvl && !alwaysSpawn;
}

void LevelController::PublishMessage(std::string message) {
    if (!messageTemplate) return;
    const Vector3 place = messagegrid ? messagegrid->Position() : Vector3{};
    SceneObject* copy = GetEngine().Instantiate(*messageTemplate, place, 0.0f, messagegrid);
    if (!copy) return;
    if (Text* text = copy->GetComponent<Text>()) text->SetText(std::move(message));
    GetEngine().Destroy(*copy, kMessageLifetime);
}

// Before the start the enemy is dropped here, not queued; InitLevel builds the list later from the
// objects tagged as enemies.
void LevelController::AddEnemy(SceneObject& newEnemy) {
    if (!totalEnemies) return;  // counting begins at the level start
    totalEnemies->emplace_back(&newEnemy);
    UpdateEnemyCount();
}

// Matches by object identity and removes one entry, so an enemy added twice needs two calls before
// the count can reach zero.
void LevelController::EnemyKilled(SceneObject& enemy) {
    if (!totalEnemies) return;
    auto& list = *totalEnemies;
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const Weak<SceneObject>& e) { return e == &enemy; });
    if (found != list.end()) list.erase(found);
    UpdateEnemyCount();
}

void LevelController::PlayerReady() {
    // Comes first, since it writes the current world and level into the save record before
    // SavePlayerData runs.
    InitLevel();
    if (!GlobalController::instance) return;
    GlobalController::instance->SavePlayerData();
    // Told on the first level's screen, once.
    if (std::string notice = GlobalController::instance->TakeSaveNotice(); !notice.empty())
        PublishMessage(std::move(notice));
}

void LevelController::InitLevel() {
    PlayerSaveState* record = GlobalController::SaveRecord();
    if (record) {
        record->currentWorld = world;
        record->currentLevel = GetEngine().ActiveSceneName();
    }
    // Runs before the tag search below, so that the chosen group is active when the enemies are
    // collected. A cleared level enables no group; if no other enemy is found, the count is 0 and
    // the level is won at once.
    if (spawnEnemies && !hasBeenCompletedBefore)
        EnableEnemiesBasedOnDiff(record ? record->difficulty : PlayerSaveState{}.difficulty);

    std::vector<Weak<SceneObject>> enemies;
    for (SceneObject* enemy : GetEngine().FindObjectsWithTag(names::kEnemyTag))
        enemies.emplace_back(enemy);
    totalEnemies = std::move(enemies);
    // Set before the count: an empty list makes UpdateEnemyCount call Win, which sets this back to
    // false. In the other order a level with no enemies would be won and still marked as running.
    levelStarted = true;
    UpdateEnemyCount();
}

void LevelController::DisableEnemies() {
    for (SceneObject* group : {enemiesEasy, enemiesMedium, enemiesHard, enemiesVeryhard})
        SetActiveIfSet(group, false);
}

void LevelController::EnableEnemiesBasedOnDiff(int dfficulty) {
    SceneObject* const groups[] = {enemiesEasy, enemiesMedium, enemiesHard, enemiesVeryhard};
    // A saved value outside the four (an edited save) plays as the nearest one, so the level
    // is never won with no fight.
    const int playable = PlayableDifficulty(dfficulty);
    // Each group that is set gets switched either way, so at most one ends up active: 2 turns
    // enemiesHard on and the other three off.
    for (int i = 0; i < 4; ++i) SetActiveIfSet(groups[i], i == playable);
}

void LevelController::UpdateEnemyCount() {
    if (!totalEnemies) return;
    const size_t count = totalEnemies->size();
    if (remainingEnemyText) remainingEnemyText->SetText(std::to_string(count));
    // The limit is inclusive. With 6 enemies left nothing happens; when one dies, 5 <= 5 holds,
    // and from there each refresh reaches those still listed, including ones added later.
    if (count <= kChaseFromAnywhereCount) {
        // The last few chase from any distance, so that none is left waiting out of range.
        for (const Weak<SceneObject>& enemy : *totalEnemies) {
            // An enemy that vanished without EnemyKilled is skipped here, but its entry still
            // counts and holds back the win, so each death must be reported.
            if (!enemy) continue;
            if (auto* follower = enemy->GetComponent<AnyRangeChaser>()) follower->ChaseAtAnyRange();
        }
    }
    if (count == 0) Win();
}

void LevelController::Win() {
    // The state changes before the events fire, so listeners already see levelStarted false and
    // IsOver true.
    levelStarted = false;
    over = true;
    // Level 1 stores no progress and fires only levelOverEvent, even on a first win. Winning level
    // 2 for the first time writes 2, which lets level 1 count as cleared on a later visit.
    if (!hasBeenCompletedBefore && lvl != 1) {
        levelCompletedEvent.Invoke();
        if (levelcompleteAnimator) levelcompleteAnimator->SetTrigger("levelComplete");
        GetEngine().Prefs().SetInt(names::WorldProgressKey(world), lvl);
    }
    levelOverEvent.Invoke();
}

void LevelController::Lose() {
    SetActiveIfSet(levelCompleteScreen, false);
    SetActiveIfSet(otherUI, false);
    SetActiveIfSet(levelFailedScreen, true);
    SetPlayerLocked(true);
    levelStarted = false;
    over = true;
    lost = true;
}

void LevelController::RestartFromCheckpoint() {
    PlayerSaveState* record = GlobalController::SaveRecord();
    if (!record) return;
    const std::string checkpoint = record->currentCheckpoint;
    if (checkpoint.find('_') == std::string::npos) return;  // also covers no checkpoint at all
    if (!GetEngine().HasScene(checkpoint)) {
        // Nothing is changed, so the failed screen's other ways out still work.
        const std::string name = Printable(checkpoint, 40);
        Log::Warning("The checkpoint " + name + " has no scene; it cannot be loaded");
        PublishMessage("The checkpoint " + name + " cannot be loaded");
        return;
    }
    const int checkpointLevel = names::ParseLevelSceneName(checkpoint).level;
    // Progress is set to the checkpoint's own number so that its fight does not count as cleared.
    // With progress 6 and a checkpoint on level 4, 4 is stored: levels 1 to 3 stay cleared, and 4
    // onwards are fought again.
    GetEngine().Prefs().SetInt(names::WorldProgressKey(world), checkpointLevel);
    record->isRespawn = true;
    GetEngine().LoadScene(checkpoint);
}

void LevelController::ReturnToLobby() {
    GetEngine().LoadScene(names::kStoryLobbyScene);
}

void LevelController::Restart() {
    // The name is copied, so the argument does not depend on the engine's own active scene name
    // while the load replaces it.
    const std::string self = GetEngine().ActiveSceneName();
    GetEngine().LoadScene(self);
}

void LevelController::ShowTutorialAlert(std::string message) {
    SetPlayerLocked(true);
    if (!alertBox) return;
    // The fight waits for the answer too: a locked player would otherwise be eaten meanwhile.
    levelStarted = false;
    alertBox->SetActive(true);
    if (SceneObject* line = DirectChild(*alertBox, names::kAlertMessageObject)) {
        if (Text* text = line->GetComponent<Text>()) text->SetText(std::move(message));
    }
    // Both answers unlock the player and resume the fight; they differ in the stored preference, 1
    // or 0, which tutorial trigger zones read. The lambdas hold a bare `this`, so WhileAlive ties
    // them to this component's life.
    AddAlertChoice(*alertBox, names::kAlertContinueObject, "Show Tutorial", WhileAlive([this] {
        GetEngine().Prefs().SetInt(std::string(names::kShowTutorial), 1);
        SetPlayerLocked(false);
        levelStarted = true;
        if (tutorial) tutorial->HighlightMovementJoystick();
    }));
    AddAlertChoice(*alertBox, names::kAlertCancelObject, "Skip tutorial", WhileAlive([this] {
        GetEngine().Prefs().SetInt(std::string(names::kShowTutorial), 0);
        SetPlayerLocked(false);
        levelStarted = true;
    }));
}

void LevelController::AskAboutTutorial() {
    if (world == WorldDictionary::FirstWorldName() && lvl == 1)
        ShowTutorialAlert(kTutorialQuestion);
}

// Like the hint methods after it, does nothing when Awake found no Tutorial on this object.
void LevelController::ShowReloadTutorial() {
    if (tutorial) tutorial->HighlightReloadButton();
}
void LevelController::ShowSwitchWeaponTutorial() {
    if (tutorial) tutorial->HighlightSwitchButton();
}
void LevelController::ShowShootingTutorial() {
    if (tutorial) tutorial->HighlightShootingJoystick();
}
void LevelController::ShowUpgradeBenchTutorial() {
    if (tutorial) tutorial->HighlightUpgradeBench();
}
void LevelController::ShowEnemyTutorial() {
    if (tutorial) tutorial->HighlightEnemyJoystick();
}

void LevelController::HideOtherUI() {
    SetActiveIfSet(otherUI, false);
}
void LevelController::ShowOtherUI() {
    SetActiveIfSet(otherUI, true);
}

// A plain flag, not a count: one unlock undoes any number of earlier locks.
void LevelController::SetPlayerLocked(bool locked) {
    if (playerController) playerController->playerLocked = locked;
}

}  // namespace sb
