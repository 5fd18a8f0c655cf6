#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/menu_player.h"
#include "platform/core/engine_service.h"
#include "platform/core/math.h"
#include "platform/core/weak.h"
#include "platform/physics/layer_mask.h"

namespace sb {

class Engine;
class GridPathfinder;
class SceneObject;

/// What the bot reports for each level it wins.
struct LevelReport {
    std::string scene;
    /// Game seconds from the level's start to its win.
    double seconds = 0.0;
    int enemiesKilled = 0;
    float healthLeft = 0.0f;
    /// Times the level was lost and restarted before this win.
    int restarts = 0;
};

/// Plays the game as a person would, through the input model only: it looks at the scene (where
/// the player, the enemies, the walls and the doorways are, what the HUD shows) and answers
/// with the two joysticks and the on-screen buttons. In a level it walks toward the nearest
/// enemy around walls, keeps a little distance, aims and fires, reloads, switches away from an
/// empty weapon, backs off while the flamethrower cools, and after the win walks into the
/// forward doorway. On the failed screen it restarts the level. Outside the levels it goes from
/// the main menu through the lobby into the story (see MenuPlayer).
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
    /// The bot has left the last level it can reach (the scene after it is no level).
    bool Finished() const { return finished_; }
    /// The difficulty the bot picks for a new story; unset keeps the screen's default.
    void SetDifficulty(std::optional<int> difficulty) { menus_.difficulty = difficulty; }
    /// Each report is also printed as one line on standard output when set.
    bool printReports = true;

  private:
    struct Level;

    void EnterScene(const std::string& scene);
    void PlayLobby();
    void PlayLevel();
    void Fight(Level& level, Vector2 me);
    void WalkOut(Level& level, Vector2 me);
    void ManageWeapons(Level& level);
    void RecordWin(Level& level);
    void CountKills(Level& level);
    /// Joystick direction toward `goal` along a path round the walls.
    Vector2 Steer(Level& level, Vector2 me, Vector2 goal);
    /// Best direction away from the threats, clear of walls.
    Vector2 Retreat(Vector2 me, const std::vector<Vector2>& threats) const;
    /// Within the view round the player: enemies farther off are not looked at.
    static bool OnScreen(Vector2 me, Vector2 at);
    /// Nothing solid on the straight line between the two points.
    bool InSight(Vector2 from, Vector2 to) const;
    /// The same for a body as wide as the player's.
    bool ClearLine(Vector2 from, Vector2 to) const;
    LayerMask WallMask() const;
    bool ClearAhead(Vector2 from, Vector2 direction, float distance) const;
    Vector2 Unstick(Level& level, Vector2 me, Vector2 wanted);
    void Move(Level& level, Vector2 direction);
    void Aim(Level& level, Vector2 direction);
    void Press(SceneObject* button);

    MenuPlayer menus_;
    std::string scene_;
    std::unique_ptr<Level> level_;
    std::vector<LevelReport> reports_;
    int restartsHere_ = 0;
    bool finished_ = false;
    double pressCooldown_ = 0.0;
    uint64_t frames_ = 0;
    /// The live enemies, looked up once each time the bot thinks.
    std::vector<SceneObject*> enemies_;
};

}  // namespace sb
