/*
 * Builds the JSON of common scene objects and widgets through ObjectBuilder. Each function returns
 * a builder by value, so a test can chain more calls onto it without touching other pieces.
 */
#include "support/game_pieces.h"

namespace sb::testing {

ObjectBuilder PlayerObject(Vector2 at, int bodyLayer) {
    ObjectBuilder player("Player");
    // The layer and the collider go on the child; the root carries the tag and the position, so a
    // component added later with With lands beside no collider.
    player.Tag("Player").At(at).Child(
        ObjectNamed("Body").Layer(bodyLayer).With("BoxCollider2D", {{"size", {0.8, 0.8}}}));
    return player;
}

ObjectBuilder LevelControllerObject(const Json& fields) {
    ObjectBuilder level("LevelController");
    level.Tag("LevelController").With("LevelController", fields);
    return level;
}

ObjectBuilder EnemyObject(const std::string& name, Vector2 at) {
    ObjectBuilder enemy(name);
    enemy.Tag("Enemy").At(at);
    return enemy;
}

ObjectBuilder TextWidget(const std::string& name) {
    ObjectBuilder text(name);
    text.With("Text");
    return text;
}

ObjectBuilder ImageWidget(const std::string& name) {
    ObjectBuilder image(name);
    image.With("Image");
    return image;
}

ObjectBuilder JoystickWidget(const std::string& name) {
    ObjectBuilder joystick(name);
    joystick.With("Joystick");
    return joystick;
}

ObjectBuilder SliderWidget(const std::string& name, float maxValue, float value) {
    ObjectBuilder slider(name);
    slider.With("Slider", {{"maxValue", maxValue}, {"value", value}});
    return slider;
}

ObjectBuilder ButtonWidget(const std::string& name) {
    ObjectBuilder button(name);
    // Child stores a copy of the label's JSON, so the label must be complete when it is passed in.
    button.With("Button").Child(TextWidget("Label"));
    return button;
}

}  // namespace sb::testing
