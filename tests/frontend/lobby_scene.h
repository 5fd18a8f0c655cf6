/*
 * Supplies one menu scene as JSON text, for a fixture to write into its scenes folder and enter by
 * name. The Lobby root carries the lobby controller and names its controls by path from that root,
 * so renaming or moving an object means changing each path that refers to it. The difficulty
 * screen is a child with its own controller, and its toggles and buttons reach the controllers
 * through the target, component and operation in their events. The function takes no parameters,
 * so a test shapes its case through the save record or the loaded objects.
 */
#pragma once

#include <string>

namespace sb::testing {

/// A lobby with every control the lobby controller knows, and a difficulty screen whose
/// confirm button starts the story and then stores the chosen difficulty, as the game wires it.
inline std::string LobbySceneJson() {
    // Each toggle passes its own place in toggleItems as the argument: Hard is the third path,
    // index 2, and sends 2 to ChangeSelectedDifficulty, so paths and arguments must be reordered
    // together. Difficulty starts inactive, which lets a test prepare the record and the toggles
    // before it activates the screen. Confirm lists StartStoryOver ahead of SaveChanges; keep that
    // order when editing the list. The raw string ends at the first closing parenthesis followed
    // by a double quote, so no text inside may contain that pair.
    return R"({"objects": [
      {"name": "Lobby", "components": [{"type": "StoryLobbyController",
         "alertMessage": "Lobby/Alert", "pistolText": "Lobby/Pistol",
         "shotgunText": "Lobby/Shotgun", "rifleText": "Lobby/Rifle",
         "continueButton": "Lobby/ContinueButton", "checkpointButton": "Lobby/CheckpointButton",
         "restartButton": "Lobby/Restart", "godModeButton": "Lobby/GodMode",
         "settingsPanel": "Lobby/Settings", "difficultyScreen": "Lobby/Difficulty"}],
       "children": [
        {"name": "Alert", "children": [
          {"name": "Message", "components": [{"type": "Text"}]},
          {"name": "Continue", "components": [{"type": "Button"}]},
          {"name": "Cancel", "components": [{"type": "Button"}]}]},
        {"name": "Pistol", "components": [{"type": "Text", "color": [1, 1, 1, 0.9]}]},
        {"name": "Shotgun", "components": [{"type": "Text", "color": [1, 1, 1, 0.9]}]},
        {"name": "Rifle", "components": [{"type": "Text", "color": [1, 1, 1, 0.9]}]},
        {"name": "ContinueButton", "components": [{"type": "Button"}]},
        {"name": "CheckpointButton", "components": [{"type": "Button"}]},
        {"name": "Restart", "components": [{"type": "Button"}],
         "children": [{"name": "Label", "components": [{"type": "Text", "text": "Start Over"}]}]},
        {"name": "GodMode", "components": [{"type": "Button"}],
         "children": [{"name": "Label", "components": [{"type": "Text", "text": "God Mode"}]}]},
        {"name": "Settings", "active": false},
        {"name": "Difficulty", "active": false,
         "components": [{"type": "ToggleGroup", "allowSwitchOff": false},
           {"type": "DifficultyController", "DifficultyScreen": "Lobby/Difficulty",
            "toggleItems": ["Lobby/Difficulty/Easy", "Lobby/Difficulty/Medium",
                            "Lobby/Difficulty/Hard", "Lobby/Difficulty/VeryHard"]}],
         "children": [
          {"name": "Easy", "components": [{"type": "Toggle", "group": "Lobby/Difficulty",
            "onValueChanged": [{"target": "Lobby/Difficulty", "component": "DifficultyController",
                                "operation": "ChangeSelectedDifficulty", "argument": 0}]}]},
          {"name": "Medium", "components": [{"type": "Toggle", "group": "Lobby/Difficulty",
            "onValueChanged": [{"target": "Lobby/Difficulty", "component": "DifficultyController",
                                "operation": "ChangeSelectedDifficulty", "argument": 1}]}]},
          {"name": "Hard", "components": [{"type": "Toggle", "group": "Lobby/Difficulty",
            "onValueChanged": [{"target": "Lobby/Difficulty", "component": "DifficultyController",
                                "operation": "ChangeSelectedDifficulty", "argument": 2}]}]},
          {"name": "VeryHard", "components": [{"type": "Toggle", "group": "Lobby/Difficulty",
            "onValueChanged": [{"target": "Lobby/Difficulty", "component": "DifficultyController",
                                "operation": "ChangeSelectedDifficulty", "argument": 3}]}]},
          {"name": "Confirm", "components": [{"type": "Button", "onClick": [
            {"target": "Lobby", "component": "StoryLobbyController", "operation": "StartStoryOver"},
            {"target": "Lobby/Difficulty", "component": "DifficultyController",
             "operation": "SaveChanges"}]}]},
          {"name": "Back", "components": [{"type": "Button", "onClick": [
            {"target": "Lobby/Difficulty", "component": "DifficultyController",
             "operation": "Cancel"}]}]}]}]}]})";
}

}  // namespace sb::testing
