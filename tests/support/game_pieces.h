#pragma once

#include <string>

#include "support/object_builder.h"

// The game's usual scene pieces and the on-screen widgets, for test scenes (see
// scene_builder.h). Each gives what every use needs; the caller adds the rest.
namespace sb::testing {

/// Tagged "Player", with its collider (0.8 square) on the child "Body", on `bodyLayer`, as in
/// the game.
ObjectBuilder PlayerObject(Vector2 at = {}, int bodyLayer = 0);
/// Named and tagged "LevelController", with a LevelController of `fields`.
ObjectBuilder LevelControllerObject(const Json& fields = Json::object());
/// Tagged "Enemy".
ObjectBuilder EnemyObject(const std::string& name, Vector2 at = {});

ObjectBuilder TextWidget(const std::string& name);
ObjectBuilder ImageWidget(const std::string& name);
ObjectBuilder JoystickWidget(const std::string& name);
ObjectBuilder SliderWidget(const std::string& name, float maxValue, float value);
/// A button with a text on its child "Label".
ObjectBuilder ButtonWidget(const std::string& name);

}  // namespace sb::testing
