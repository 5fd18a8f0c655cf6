/*
 * Drives a cutscene through one flag, `playing`, which PlayCutScene sets and TimelineStopped
 * clears. While it is set, Update keeps the player locked and the level stopped. Skipping takes
 * the same way out as a natural end: it only moves the timeline, whose stop event then leads to
 * TimelineStopped. Start has to resolve the references first, because each of the other methods
 * works through them.
 */
#include "level/cut_scene_controller.h"

#include "level/level_controller.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/scene/type_builder.h"
#include "platform/timeline/timeline_player.h"
#include "player/player_controller.h"
#include "state/game_names.h"

namespace sb {

SB_REGISTER_COMPONENT(CutSceneController) {
    type.Field(SB_FIELD(PlayOnStart))
        .Field(SB_FIELD(CutSceneOver))
        .Operation("PlayCutScene", &CutSceneController::PlayCutScene)
        .Operation("SkipCutScene", &CutSceneController::SkipCutScene);
}

void CutSceneController::Start() {
    levelController.Reset(FindComponentWithTag<LevelController>(names::kLevelControllerTag));
    playerController.Reset(FindComponentWithTag<PlayerController>(names::kPlayerTag));
    timelinePlayer.Reset(GetComponent<TimelinePlayer>());
    if (TimelinePlayer* timeline = timelinePlayer.Get()) {
        Listen(timeline->stopped, &CutSceneController::TimelineStopped);
    } else {
        Log::Warning("Cutscene '" + GetObject().name + "' has no timeline player beside it");
    }
    // Last, because PlayCutScene needs the level and timeline found above, and the stop listener
    // must be in place before the timeline runs.
    if (PlayOnStart) PlayCutScene();
}

void CutSceneController::Update() {
    if (!playing) return;
    if (PlayerController* player = playerController.Get()) player->playerLocked = true;
    if (LevelController* level = levelController.Get()) level->levelStarted = false;
}

void CutSceneController::PlayCutScene() {
    LevelController* level = levelController.Get();
    // Returns before anything is locked or hidden, so there is nothing to hand back, and
    // CutSceneOver does not fire on this path.
    if (level && level->hasBeenCompletedBefore) return;
    TimelinePlayer* timeline = timelinePlayer.Get();
    // Without a timeline nothing would ever end the cutscene.
    if (!timeline) return;
    timeline->Play();
    playing = true;
    if (PlayerController* player = playerController.Get()) player->playerLocked = true;
    if (level) {
        level->levelStarted = false;
        level->HideOtherUI();
    }
}

void CutSceneController::SkipCutScene() {
    if (!playing) return;
    if (TimelinePlayer* timeline = timelinePlayer.Get()) timeline->SkipToEnd();
}

void CutSceneController::TimelineStopped() {
    if (!playing) return;
    playing = false;
    LevelController* level = levelController.Get();
    // A cutscene that ends on a won or lost level hands back no fight (and no player from the
    // failed screen).
    if (PlayerController* player = playerController.Get(); player && !(level && level->IsLost()))
        player->playerLocked = false;
    // Three outcomes: in an undecided level the fight and the controls both return; in a won one
    // only the controls do; in a lost one neither does.
    if (level) {
        if (!level->IsOver()) level->levelStarted = true;
        if (!level->IsLost()) level->ShowOtherUI();
    }
    // Fired last, so listeners find `playing` cleared and the player and level already handed
    // back; what they change is not overwritten here.
    CutSceneOver.Invoke();
}

}  // namespace sb
