#include "app/autoplay_bot.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/bot_combat.h"
#include "app/bot_errands.h"
#include "app/bot_navigator.h"
#include "level/level_controller.h"
#include "level/tutorial.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/ui/joystick.h"
#include "player/firearm.h"
#include "player/player_controller.h"
#include "player/player_gun_controller.h"
#include "state/game_names.h"

namespace sb {

namespace {

// The bot looks and answers every few frames, about as often as a quick person reacts; the
// joysticks hold their values in between.
constexpr uint64_t kThinkEveryFrames = 3;
// Seconds of standing still on the way out after which the level's errands are tried again.
constexpr double kStuckOnTheWayOutSeconds = 8.0;

bool IsLevelScene(const std::string& scene) {
    return names::ParseLevelSceneName(scene).level > 0;
}

SceneObject* ChildObject(SceneObject& parent, std::string_view path) {
    Transform* child = parent.GetTransform().Find(path);
    return child ? &child->GetObject() : nullptr;
}

}  // namespace

/// One level being played, from its scene's first sight to the next scene (a restart builds
/// the scene again, and with it a new Level).
struct AutoplayBot::Level {
    Level(Engine& engine, BotControls& controls, BotPathSearches& searches, LevelController& level,
          PlayerController* player, SceneObject& playerObject)
        : controller(&level),
          player(player),
          navigator(engine, &searches),
          combat(engine, controls, navigator, playerObject.GetComponent<PlayerGunController>(),
                 ChildObject(playerObject, names::kReloadButton),
                 ChildObject(playerObject, names::kSwitchWeaponButton)),
          errands(engine, controls, navigator, ChildObject(playerObject, names::kInteractButton)),
          guns(playerObject.GetComponent<PlayerGunController>()) {}

    Weak<LevelController> controller;
    Weak<PlayerController> player;
    BotNavigator navigator;
    BotCombat combat;
    BotErrands errands;
    Weak<PlayerGunController> guns;
    bool started = false;
    bool won = false;
    double startTime = 0.0;
    std::vector<Weak<SceneObject>> enemiesSeen;
    /// Where and since when the bot has stood on its way out.
    Vector2 outFrom;
    double outSince = -1.0;
    int kills = 0;
};

AutoplayBot::AutoplayBot(Engine& engine)
    : EngineService(engine, ServiceRank::kGame),
      controls_(engine),
      menuControls_(engine),
      menus_(engine, menuControls_),
      screens_(controls_),
      prompts_(controls_),
      searches_(std::make_unique<BotPathSearches>()) {}
AutoplayBot::~AutoplayBot() = default;

void AutoplayBot::EndOfFrame() {
    if (finished_ || ++frames_ % kThinkEveryFrames != 0) return;
    if (GetEngine().ActiveSceneName() != scene_) EnterScene(GetEngine().ActiveSceneName());
    if (IsLevelScene(scene_)) {
        PlayLevel();
    } else {
        PlayLobby();
    }
}

void AutoplayBot::EnterScene(const std::string& scene) {
    scene_ = scene;
    level_.reset();
    controls_.Hold(nullptr, nullptr);
    // Having won a level and arrived somewhere that is not the next level ends the run: the
    // story's last level leads back to the lobby.
    if (!reports_.empty() && !IsLevelScene(scene)) finished_ = true;
}

bool AutoplayBot::AnswerBlockingScreen(const LevelController* level) {
    // Odd seeds take the tutorial prompts, even ones skip them: both ways get played.
    const bool wantsPrompts = GetEngine().Seed() % 2 == 1;
    const BlockingScreens::Answer answer =
        screens_.AnswerUp({GetEngine(), level, wantsPrompts, &firearms_});
    if (answer.pressed && answer.up->restartsLevel) {
        ++restartsHere_;
        if (answer.up->button == names::kFailedCheckpointButton) ++checkpointResumesHere_;
    }
    return answer.up != nullptr;
}

void AutoplayBot::PlayLobby() {
    if (AnswerBlockingScreen(nullptr)) return;
    menus_.PlayMenus();
}

AutoplayBot::Level* AutoplayBot::CurrentLevel() {
    // A restart loads the same scene again: the old controller is gone.
    if (level_ && !level_->controller) level_.reset();
    if (level_) return level_.get();
    auto* controller = GetEngine().FindObjectOfType<LevelController>();
    SceneObject* playerObject = GetEngine().FindWithTag(names::kPlayerTag);
    if (!controller || !playerObject) return nullptr;
    auto* player = playerObject->GetComponent<PlayerController>();
    level_ = std::make_unique<Level>(GetEngine(), controls_, *searches_, *controller, player,
                                     *playerObject);
    firearms_.LoseSight();
    if (player) controls_.Hold(player->movementJoystick, player->shootingJoystick);
    return level_.get();
}

void AutoplayBot::PlayLevel() {
    Level* current = CurrentLevel();
    if (!current) return;
    Level& level = *current;
    LevelController* controller = level.controller.Get();
    PlayerController* player = level.player.Get();
    if (!controller || !player) return;
    if (AnswerBlockingScreen(controller)) return;
    WatchFirearm(level);
    const double now = GetEngine().Time().time;
    if (!level.started) {
        // A level cleared before may be won within its own start, so the loaded player
        // counts as a start too.
        const bool loaded = level.guns && level.guns->HasLoaded();
        if (!controller->levelStarted && !loaded) return;
        level.started = true;
        level.startTime = now;
        if (!firstStartHere_) firstStartHere_ = now;
    }
    GetEngine().FindObjectsWithTag(names::kEnemyTag, enemies_);
    CountKills(level);
    const Vector2 me = player->GetTransform().Position().XY();
    if (!level.won && !controller->levelStarted && enemies_.empty()) {
        level.won = true;
        RecordWin(level);
    }
    // Only a prompt wants the way to go; the navigator keeps to it all the same, since where
    // it last steered decides when it next searches.
    const Tutorial* tutorial = controller->GetTutorial();
    Vector2 toward;
    if (tutorial && tutorial->IsPrompting()) {
        toward = Toward(level, me);
    } else {
        KeepToward(level, me);
    }
    if (prompts_.Follow(tutorial, toward, now)) return;
    // Held by a cutscene, a video or a dialogue: wait it out.
    if (player->playerLocked) {
        controls_.LetGo();
        return;
    }
    level.combat.ManageWeapons();
    // Between fights, and after the win on the way out, the bot picks things up, uses the
    // switches and walks into the zones.
    const bool quiet = level.won || !level.combat.UnderThreat(me, enemies_);
    if (quiet && level.errands.Run(me, controller->levelStarted)) return;
    if (level.won) {
        WalkOut(level, me);
    } else {
        level.combat.Fight(me, enemies_);
    }
}

Vector2 AutoplayBot::Toward(Level& level, Vector2 me) {
    if (!enemies_.empty())
        return level.navigator.Steer(me, enemies_.front()->GetTransform().Position().XY());
    const std::optional<Vector2> exit = level.navigator.TowardExit(me);
    return exit ? *exit : Vector2{1.0f, 0.0f};
}

void AutoplayBot::KeepToward(Level& level, Vector2 me) {
    if (!enemies_.empty()) {
        level.navigator.Track(me, enemies_.front()->GetTransform().Position().XY());
    } else {
        level.navigator.TrackExit(me);
    }
}

void AutoplayBot::WalkOut(Level& level, Vector2 me) {
    // Stuck on the way out for a while (a gate still shut): its errands are taken up again.
    const double now = GetEngine().Time().time;
    if (Vector2::Distance(me, level.outFrom) > 1.0f || level.outSince < 0.0) {
        level.outFrom = me;
        level.outSince = now;
    } else if (now - level.outSince > kStuckOnTheWayOutSeconds) {
        level.errands.Forget();
        level.outSince = now;
    }
    controls_.Aim({});
    const std::optional<Vector2> toward = level.navigator.TowardExit(me);
    controls_.Move(toward ? level.navigator.Unstick(me, *toward) : Vector2{});
}

void AutoplayBot::WatchFirearm(const Level& level) {
    const PlayerGunController* guns = level.guns.Get();
    if (guns && guns->HasLoaded() && guns->activeFirearm)
        firearms_.Look(guns->activeFirearm->weaponType, guns->activeFirearm->currentAmmo);
}

void AutoplayBot::CountKills(Level& level) {
    std::erase_if(level.enemiesSeen, [&](const Weak<SceneObject>& enemy) {
        if (enemy) return false;
        ++level.kills;
        return true;
    });
    if (level.won) return;
    for (SceneObject* enemy : enemies_) {
        const bool known = std::any_of(level.enemiesSeen.begin(), level.enemiesSeen.end(),
                                       [&](const Weak<SceneObject>& w) { return w == enemy; });
        if (!known) level.enemiesSeen.emplace_back(enemy);
    }
}

void AutoplayBot::RecordWin(Level& level) {
    LevelReport report;
    report.scene = scene_;
    report.seconds = GetEngine().Time().time - level.startTime;
    report.enemiesKilled = level.kills;
    report.healthLeft = level.player ? level.player->Health() : 0.0f;
    report.restarts = restartsHere_;
    report.checkpointResumes = checkpointResumesHere_;
    report.secondsInAllTries = GetEngine().Time().time - firstStartHere_.value_or(level.startTime);
    restartsHere_ = 0;
    checkpointResumesHere_ = 0;
    firstStartHere_.reset();
    reports_.push_back(report);
    if (printReports) PrintReport(report);
}

void AutoplayBot::PrintReport(const LevelReport& report) {
    std::string retries;
    if (report.restarts) {
        char text[128];
        std::snprintf(text, sizeof text,
                      ", after %d restart(s) (%d at the checkpoint), %.1f s in all",
                      report.restarts, report.checkpointResumes, report.secondsInAllTries);
        retries = text;
    }
    std::printf("autoplay: %s won in %.1f s of game time, %d enemies killed, health %.0f left%s\n",
                report.scene.c_str(), report.seconds, report.enemiesKilled, report.healthLeft,
                retries.c_str());
    std::fflush(stdout);
}

}  // namespace sb
