#pragma once

#include <string_view>

namespace sb {

class BotControls;
class Engine;
class FirearmTally;
class LevelController;
class SceneObject;

/// What a row of the blocking-screen table may look at to find its screen.
struct ScreenView {
    Engine& engine;
    /// The level's controller; null outside the levels.
    const LevelController* level = nullptr;
    /// The bot answers the tutorial question with yes.
    bool wantsTutorialPrompts = false;
    /// The rounds the bot has fired with each firearm; null when it keeps no count.
    const FirearmTally* firearms = nullptr;
};

/// A screen that stops play until one of its buttons is pressed.
struct BlockingScreen {
    /// What the screen is, for the reader and the test messages.
    std::string_view name;
    /// The screen's root object, or null when the scene has none; the screen is up while the
    /// root is active in the hierarchy.
    SceneObject* (*root)(const ScreenView& view);
    /// The button that answers it, as a path below the root.
    std::string_view button;
    /// Seconds the screen stays up before the press, as a person takes it in first.
    double readSeconds = 0.0;
    /// The press plays the level again from its start (the level's report counts it).
    bool restartsLevel = false;
    /// Picks the button instead of `button` when the answer depends on the bot's mind.
    std::string_view (*chooseButton)(const ScreenView& view) = nullptr;
};

/// The autoplay bot's answers to the screens that block play: "is this screen up? then press
/// that". While one is up the bot lets go of the joysticks and does nothing else. A screen that
/// stays up after a press (the next page of a dialogue) is read again before the next one.
class BlockingScreens {
  public:
    struct Answer {
        /// The row whose screen is up; null when none is.
        const BlockingScreen* up = nullptr;
        /// Its button was pressed this time.
        bool pressed = false;
    };

    explicit BlockingScreens(BotControls& controls) : controls_(controls) {}

    /// Answers the first row whose screen is up.
    Answer AnswerUp(const ScreenView& view);

  private:
    BotControls& controls_;
    const BlockingScreen* seen_ = nullptr;
    /// Real time at which `seen_` came up.
    double seenSince_ = 0.0;
};

}  // namespace sb
