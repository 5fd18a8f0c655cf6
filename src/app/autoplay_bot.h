#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/blocking_screens.h"
#include "app/bot_controls.h"
#include "app/bot_tutorial_follower.h"
#include "app/firearm_tally.h"
#include "app/menu_player.h"
#include "platform/core/engine_service.h"
#include "platform/core/math.h"

namespace sb {

class Engine;
class LevelController;
struct BotPathSearches;
class SceneObject;

/// What the bot reports for each level it wins.
struct LevelReport {
    std::string scene;
    /// Game seconds from the level's start to its win.
    double seconds = 0.0;
    int enemiesKilled = 0;
    float healthLeft = 0.0f;
    /// Times the level was lost and restarted before this win (every death brings the failed
    /// screen, so these are the level's deaths).
    int restarts = 0;
    /// How many of those restarts resumed at the level's checkpoint.
    int checkpointResumes = 0;
    /// Game seconds from the level's first start, over every try, to this win.
    double secondsInAllTries = 0.0;
};

/// Plays the game as a person would, through the input model only: it looks at the scene (where
/// the player, the enemies, the walls and the doorways are, what the HUD shows) and answers
/// with the two joysticks and the on-screen buttons. In a level it fights (BotCombat), and
/// after the win walks into the forward doorway (BotNavigator). A screen that blocks play is
/// answered from the table in BlockingScreens (the failed screen restarts the level). Outside
/// the levels it goes from the main menu through the lobby into the story (see MenuPlayer).
///
/// A service of the engine: at the end of each frame it looks and feeds the input model, which
/// applies that at the start of the next frame, in headless and window runs alike.
class AutoplayBot : public EngineService {
  public:
    explicit AutoplayBot(Engine& engine);
    ~AutoplayBot() override;

    void EndOfFrame() override;

    /// Every level won, in order.
    const std::vector<LevelReport>& Reports() const { return reports_; }
    /// The bot has left the last level it can reach (the scene after it is no level), or has
    /// won as many levels as it was asked to play.
    bool Finished() const {
        return finished_ ||
               (levelsToPlay_ && reports_.size() >= static_cast<size_t>(*levelsToPlay_));
    }
    /// Stop after this many levels won; unset plays to the end of the story.
    void StopAfterLevels(std::optional<int> levels) { levelsToPlay_ = levels; }
    /// The difficulty the bot picks for a new story; unset keeps the screen's default.
    void SetDifficulty(std::optional<int> difficulty) { menus_.difficulty = difficulty; }
    /// Each report is also printed as one line on standard output when set.
    bool printReports = true;
    /// The rounds fired with each firearm so far; a bench raises the one fired most.
    const FirearmTally& Firearms() const { return firearms_; }

  private:
    struct Level;

    void EnterScene(const std::string& scene);
    void PlayLobby();
    void PlayLevel();
    /// The level being played, set up on first sight; null while its scene is not built.
    Level* CurrentLevel();
    /// True when a blocking screen is up (and has been answered).
    bool AnswerBlockingScreen(const LevelController* level);
    void WalkOut(Level& level, Vector2 me);
    /// Where the bot would go now: toward an enemy, else toward the way out.
    Vector2 Toward(Level& level, Vector2 me);
    /// The same goal kept track of by the navigator, when no direction is wanted.
    void KeepToward(Level& level, Vector2 me);
    void RecordWin(Level& level);
    static void PrintReport(const LevelReport& report);
    void CountKills(Level& level);
    /// Counts the rounds gone from the magazine of the firearm in hand.
    void WatchFirearm(const Level& level);

    BotControls controls_;
    /// The menus keep their own pace of taps: a tap in the lobby does not hold up the level's.
    BotControls menuControls_;
    MenuPlayer menus_;
    std::string scene_;
    BlockingScreens screens_;
    FirearmTally firearms_;
    BotTutorialFollower prompts_;
    /// Kept from level to level, restarts included (see BotPathSearches).
    std::unique_ptr<BotPathSearches> searches_;
    std::unique_ptr<Level> level_;
    std::vector<LevelReport> reports_;
    int restartsHere_ = 0;
    int checkpointResumesHere_ = 0;
    /// Game time at which the level being played first started; unset between levels.
    std::optional<double> firstStartHere_;
    bool finished_ = false;
    std::optional<int> levelsToPlay_;
    uint64_t frames_ = 0;
    /// The live enemies, looked up once each time the bot thinks.
    std::vector<SceneObject*> enemies_;
};

}  // namespace sb
