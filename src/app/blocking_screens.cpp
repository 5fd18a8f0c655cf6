#include "app/blocking_screens.h"

#include <optional>

#include "app/bot_controls.h"
#include "app/firearm_tally.h"
#include "bench/tab_button.h"
#include "bench/upgrade_bench.h"
#include "frontend/player_menu.h"
#include "frontend/rate_my_app_button.h"
#include "level/checkpoint.h"
#include "level/dialog_manager.h"
#include "level/doorway.h"
#include "level/level_controller.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "state/game_names.h"
#include "state/global_controller.h"

namespace sb {

namespace {

const PlayerMenu* PauseMenuOf(const ScreenView& view) {
    return view.engine.FindObjectOfType<PlayerMenu>();
}

SceneObject* LevelDifficultyScreen(const ScreenView& view) {
    const PlayerMenu* menu = PauseMenuOf(view);
    return menu ? menu->difficultyScreen : nullptr;
}

SceneObject* PauseMenu(const ScreenView& view) {
    const PlayerMenu* menu = PauseMenuOf(view);
    return menu && menu->IsPaused() ? menu->menuUI : nullptr;
}

SceneObject* RatingPrompt(const ScreenView& view) {
    const auto* rating = view.engine.FindObjectOfType<RateMyAppButton>();
    return rating ? rating->rateMyAppCanvas : nullptr;
}

SceneObject* DialogueBox(const ScreenView& view) {
    const auto* manager = view.engine.FindObjectOfType<DialogManager>();
    return manager && manager->IsOpen() ? manager->dialogueBox : nullptr;
}

std::string_view TutorialAnswer(const ScreenView& view) {
    return view.wantsTutorialPrompts ? names::kAlertContinueObject : names::kAlertCancelObject;
}

SceneObject* AlertBox(const ScreenView& view) {
    return view.level ? view.level->alertBox : nullptr;
}

/// The failed screen of a level that is the saved checkpoint: resuming there keeps what the
/// checkpoint gave.
SceneObject* FailedScreenAtCheckpoint(const ScreenView& view) {
    const PlayerSaveState* record = GlobalController::SaveRecord();
    if (!view.level || !record || !view.engine.FindObjectOfType<Checkpoint>()) return nullptr;
    if (record->currentCheckpoint != view.engine.ActiveSceneName()) return nullptr;
    return view.level->levelFailedScreen;
}

/// The bench reminder of the doorway the player bumped into.
SceneObject* BenchReminder(const ScreenView& view) {
    for (const Doorway* doorway : view.engine.FindObjectsOfType<Doorway>()) {
        SceneObject* reminder = doorway->upgradeAlertMessage;
        if (reminder && reminder->ActiveInHierarchy()) return reminder;
    }
    return nullptr;
}

const UpgradeBench* OpenBench(const ScreenView& view) {
    for (const UpgradeBench* bench : view.engine.FindObjectsOfType<UpgradeBench>())
        if (bench->PanelOpen()) return bench;
    return nullptr;
}

/// The panel of the level's upgrade bench, open after the bot used the bench.
SceneObject* BenchPanel(const ScreenView& view) {
    const UpgradeBench* bench = OpenBench(view);
    return bench ? bench->UpgradeUI : nullptr;
}

std::string_view BenchTab(WeaponType firearm) {
    switch (firearm) {
        case WeaponType::Shotgun:
            return names::kBenchShotgunTab;
        case WeaponType::Rifle:
            return names::kBenchRifleTab;
        default:
            return names::kBenchPistolTab;
    }
}

/// The firearm the bot wants raised gets its tab pressed first, as a person picks it; once
/// the panel previews it, Confirm. With nothing to raise the panel is closed.
std::string_view BenchAnswer(const ScreenView& view) {
    const UpgradeBench* bench = OpenBench(view);
    const GlobalController* global = GlobalController::instance;
    const PlayerSaveState* record = GlobalController::SaveRecord();
    if (!bench || !global || !record) return names::kBenchConfirmButton;
    const FirearmTally none;
    const FirearmTally& tally = view.firearms ? *view.firearms : none;
    const std::optional<WeaponType> choice = tally.UpgradeChoice(*record, global->weaponDictionary);
    if (!choice) return names::kBenchCloseButton;
    if (bench->PreviewedWeapon() == choice) return names::kBenchConfirmButton;
    // A tab that ignores the pointer would be pressed for ever.
    const Transform* tab = bench->UpgradeUI->GetTransform().Find(BenchTab(*choice));
    const auto* button = tab ? tab->GetObject().GetComponent<TabButton>() : nullptr;
    return button && button->CanInteract() ? BenchTab(*choice) : names::kBenchCloseButton;
}

SceneObject* FailedScreen(const ScreenView& view) {
    return view.level ? view.level->levelFailedScreen : nullptr;
}

// The blocking screens, tried in this order: the first one up is answered. To teach the bot a
// new screen, add one row here and nothing else:
//   - a function giving the screen's root object: a field of the level controller as below,
//     `view.engine.Find(names::kSomePanel)` for a fixed path, or
//     `view.engine.FindObjectOfType<SomeScreen>()` and its object;
//   - the path of the button to press below that root, kept in state/game_names.h;
//   - how long a person would look at it first, and whether the press restarts the level.
// A screen whose answer leads elsewhere (a menu) goes in the same way; the bot knows nothing
// else about it.
constexpr BlockingScreen kScreens[] = {
    {"difficulty screen of the pause menu", LevelDifficultyScreen, names::kDifficultyBackButton},
    {"pause menu", PauseMenu, names::kPauseResumeButton},
    {"level failed at its checkpoint", FailedScreenAtCheckpoint, names::kFailedCheckpointButton,
     0.6, true},
    {"dialogue box", DialogueBox, names::kDialogueContinueButton, 0.5},
    {"tutorial question", AlertBox, names::kAlertCancelObject, 0.5, false, TutorialAnswer},
    {"level failed", FailedScreen, names::kFailedRestartButton, 0.6, true},
    {"bench reminder of a doorway", BenchReminder, names::kReminderLeaveButton, 0.6},
    {"upgrade bench panel", BenchPanel, names::kBenchConfirmButton, 0.6, false, BenchAnswer},
    {"rating prompt of the main menu", RatingPrompt, names::kRatingNotNowButton},
};

const BlockingScreen* FirstUp(const ScreenView& view, SceneObject*& root) {
    for (const BlockingScreen& screen : kScreens) {
        root = screen.root(view);
        if (root && root->ActiveInHierarchy()) return &screen;
    }
    return nullptr;
}

}  // namespace

BlockingScreens::Answer BlockingScreens::AnswerUp(const ScreenView& view) {
    SceneObject* root = nullptr;
    const BlockingScreen* up = FirstUp(view, root);
    // Real time: a paused game stands still, the person looking at it does not.
    const double now = view.engine.Time().unscaledTime;
    if (up != seen_) {
        seen_ = up;
        seenSince_ = now;
    }
    if (!up) return {};
    controls_.LetGo();
    if (now - seenSince_ < up->readSeconds) return {up, false};
    Transform* button =
        root->GetTransform().Find(up->chooseButton ? up->chooseButton(view) : up->button);
    const bool pressed = button && controls_.Press(&button->GetObject());
    if (pressed) seenSince_ = now;
    return {up, pressed};
}

}  // namespace sb
