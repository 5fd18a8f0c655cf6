#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "level/dialogue.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/routine.h"
#include "platform/core/weak.h"

namespace sb {

class LevelController;
class PlayerController;
class SceneObject;
class Text;

/// The level's dialogue box: shows a speaker's name and types their sentences one character
/// every 0.03 s of game time; the box's continue button moves on. While a dialogue is open the
/// player is locked and the fight stands still, asserted again every frame; at its end both are
/// handed back and `finishedDialogue` fires. Nothing opens in a level cleared before.
class DialogManager : public Component {
  public:
    /// Seconds of game time between two typed characters.
    static constexpr float kTypingInterval = 0.03f;

    Event<> finishedDialogue;
    SceneObject* dialogueBox = nullptr;
    Text* nameText = nullptr;
    Text* dialogueText = nullptr;

    void Awake() override;
    void Update() override;

    void StartDialogue(const Dialogue& dialogue);
    /// The continue button: the next sentence, or the end after the last. Does nothing while
    /// no dialogue is open (a second end would hand the fight back twice).
    void DisplayNextSentence();

    /// A dialogue is open, for the autoplay bot.
    bool IsOpen() const { return playing; }
    /// The byte length of the character (UTF-8 code point) that starts at `at`; a byte that
    /// does not begin a well-formed character counts as one character by itself.
    static size_t CharacterLength(std::string_view text, size_t at);

  private:
    Routine TypeSentence(std::string sentence);
    void EndDialogue();

    Weak<PlayerController> playerController;
    Weak<LevelController> levelController;
    std::deque<std::string> senteces;
    RoutineHandle currentRoutine;
    bool playing = false;
};

}  // namespace sb
