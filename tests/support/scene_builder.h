#pragma once

// Scene and template files for tests, built as JSON values rather than pasted strings:
//
//   SceneBuilder scene;
//   scene.Template("Message", TextWidget("Message"));
//   scene.Add(PlayerObject({0, -6}).With("PlayerController", {{"Healthbar", "HUD/Health"}}));
//   scene.Add(LevelControllerObject({{"remainingEnemyText", "HUD/Count"}}));
//   scene.Add(ObjectNamed("HUD").Child(TextWidget("Count")).Child(JoystickWidget("Aim")));
//   scene.Add(Placed("Slime", "E1").At({3, 0}).Set("EnemyAI", {{"speed", 100}}));
//   WriteAsset("scenes/Level.json", scene.Text());
//
// An object (object_builder.h) is ObjectNamed(name) followed by Tag, Layer, At, Inactive,
// With(type, fields) for each component, Set(type, fields) to change the first component of
// a type (for instance one a template placement overrides), and Child. The game's usual
// pieces and the widgets are in game_pieces.h. Where the builder has no word for something,
// Add takes any JSON object, or the text of one as a string: R"({"name": "Odd", ...})"; Child
// takes JSON, e.g. Parsed(R"({...})").

#include <string>

#include "support/object_builder.h"

namespace sb::testing {

/// A scene file: its objects in order and its template section.
class SceneBuilder {
  public:
    /// An object, or a string holding the JSON text of one.
    SceneBuilder& Add(const Json& object);
    SceneBuilder& Template(const std::string& name, const Json& object);
    /// The file's text.
    std::string Text() const;

  private:
    Json objects_ = Json::array();
    Json templates_ = Json::object();
};

}  // namespace sb::testing
