/*
 * Feeds a queue of sentences to the dialogue box one at a time. StartDialogue fills the queue and
 * shows the first sentence; each DisplayNextSentence takes the next one and starts a typing
 * routine for it, and a call on an empty queue ends the dialogue. `playing` marks the time
 * between, when Update holds the player and the level. At most one typing routine is kept, in
 * `currentRoutine`, so two sentences never type into the same text.
 */
#include "level/dialog_manager.h"

#include "level/level_controller.h"
#include "platform/core/scene_object.h"
#include "platform/scene/type_builder.h"
#include "platform/ui/text.h"
#include "player/player_controller.h"
#include "state/game_names.h"

namespace sb {

SB_REGISTER_COMPONENT(DialogManager) {
    type.Field(SB_FIELD(finishedDialogue))
        .Field(SB_FIELD(dialogueBox))
        .Field(SB_FIELD(nameText))
        .Field(SB_FIELD(dialogueText))
        .Operation("DisplayNextSentence", &DialogManager::DisplayNextSentence);
}

void DialogManager::Awake() {
    senteces.clear();
    if (dialogueBox) dialogueBox->SetActive(false);
    // Looked up here rather than in Start, because a DialogTrigger may open a dialogue from its
    // own Start.
    levelController.Reset(FindComponentWithTag<LevelController>(names::kLevelControllerTag));
    playerController.Reset(FindComponentWithTag<PlayerController>(names::kPlayerTag));
}

void DialogManager::Update() {
    if (!playing) return;
    if (PlayerController* player = playerController.Get()) player->playerLocked = true;
    if (LevelController* level = levelController.Get()) level->levelStarted = false;
}

void DialogManager::StartDialogue(const Dialogue& dialogue) {
    LevelController* level = levelController.Get();
    if (level && level->hasBeenCompletedBefore) return;
    if (level) level->HideOtherUI();
    // Must be set before DisplayNextSentence below, which returns at once while it is false.
    playing = true;
    if (dialogueBox) dialogueBox->SetActive(true);
    if (nameText) nameText->SetText(dialogue.npcName);
    // Replaces whatever was still queued and copies the sentences, so the caller's dialogue stays
    // whole and can be opened again. With two sentences, the first shows now, one press shows the
    // second and the next press ends; with none, the dialogue ends within this call.
    senteces.assign(dialogue.sentences.begin(), dialogue.sentences.end());
    DisplayNextSentence();
}

void DialogManager::DisplayNextSentence() {
    if (!playing) return;
    if (senteces.empty()) {
        EndDialogue();
        return;
    }
    std::string sentence = std::move(senteces.front());
    senteces.pop_front();
    // A sentence still being typed is abandoned where it is.
    if (currentRoutine.IsSet()) StopRoutine(currentRoutine);
    currentRoutine = StartRoutine(TypeSentence(std::move(sentence)));
}

// Needs `at` inside the text. The lead byte's high bits give the length: 0xC3 >> 5 is 0x6, so two
// bytes. A stray 0x80 matches no pattern and counts as one. The result is never 0, so
// TypeSentence's loop always advances.
size_t DialogManager::CharacterLength(std::string_view text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t length = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 1;
    if (at + length > text.size()) return 1;
    for (size_t i = 1; i < length; ++i) {
        // Continuation bytes have the top bits 10: 0xA9 >> 6 is 0x2.
        if ((static_cast<unsigned char>(text[at + i]) >> 6) != 0x2) return 1;
    }
    return length;
}

// Takes the sentence by value, so the routine owns its text across the waits.
Routine DialogManager::TypeSentence(std::string sentence) {
    if (dialogueText) dialogueText->SetText("");
    for (size_t at = 0; at < sentence.size();) {
        const size_t length = CharacterLength(sentence, at);
        if (dialogueText) dialogueText->text.append(sentence, at, length);
        at += length;
        co_await Wait::Seconds(kTypingInterval);
    }
}

void DialogManager::EndDialogue() {
    LevelController* level = levelController.Get();
    // A dialogue that ends on a won or lost level hands back no fight (and no player from the
    // failed screen).
    const bool lost = level && level->IsLost();
    if (level && !lost) level->ShowOtherUI();
    if (dialogueBox) dialogueBox->SetActive(false);
    playing = false;
    if (currentRoutine.IsSet()) StopRoutine(currentRoutine);
    currentRoutine = {};
    if (PlayerController* player = playerController.Get(); player && !lost)
        player->playerLocked = false;
    if (level && !level->IsOver()) level->levelStarted = true;
    // Last, so a listener may open another dialogue without the steps above undoing it.
    finishedDialogue.Invoke();
}

}  // namespace sb
