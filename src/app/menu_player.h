#pragma once

#include <optional>

namespace sb {

class BotControls;
class DifficultyController;
class Engine;
class SceneObject;
class StoryLobbyController;

/// The autoplay bot's way through the menus toward a level: the main menu, and the lobby with
/// its alert and difficulty screen. The screens that block a level are in BlockingScreens.
class MenuPlayer {
  public:
    MenuPlayer(Engine& engine, BotControls& controls) : engine_(engine), controls_(controls) {}

    /// The difficulty to pick for a new story; unset keeps what the screen shows.
    std::optional<int> difficulty;

    /// Outside a level: takes the menus toward a level. False when no screen it knows is up.
    bool PlayMenus();

  private:
    void PlayLobby(StoryLobbyController& lobby);
    void ChooseDifficulty(DifficultyController& screen);
    /// The story to enter: continue at the saved level when its scene exists, else resume from
    /// a checkpoint that exists, else start over.
    SceneObject* StoryEntry(StoryLobbyController& lobby) const;

    Engine& engine_;
    BotControls& controls_;
};

}  // namespace sb
