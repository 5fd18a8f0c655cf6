#pragma once

#include <optional>

namespace sb {

class DifficultyController;
class Engine;
class SceneObject;
class StoryLobbyController;

/// The autoplay bot's hands on the screens outside the fight: the main menu, the lobby with
/// its alert and difficulty screen, and the pause menu and difficulty screen inside a level.
/// It works them through the input model, one press at a time, as a person would.
class MenuPlayer {
  public:
    explicit MenuPlayer(Engine& engine) : engine_(engine) {}

    /// The difficulty to pick for a new story; unset keeps what the screen shows.
    std::optional<int> difficulty;

    /// Outside a level: takes the menus toward a level. False when no screen it knows is up.
    bool PlayMenus();
    /// Inside a level: closes a pause menu or difficulty screen left open. True while one is
    /// up (the fight waits for it).
    bool AnswerLevelScreens();

  private:
    void PlayLobby(StoryLobbyController& lobby);
    void ChooseDifficulty(DifficultyController& screen);
    /// The story to enter: continue at the saved level when its scene exists, else resume from
    /// a checkpoint that exists, else start over.
    SceneObject* StoryEntry(StoryLobbyController& lobby) const;
    void Press(SceneObject* button);

    Engine& engine_;
    /// Real seconds, so that presses go on while game time stands still.
    double nextPress_ = 0.0;
};

}  // namespace sb
