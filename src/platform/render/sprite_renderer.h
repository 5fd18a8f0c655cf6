#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/sprite.h"

namespace sb {

/// Draws a sprite at its object's transform, tinted by `color`. Disabling the component hides
/// the sprite (game code treats a hidden pickup as absent). Sprites are drawn by sorting layer,
/// then sorting order, lower first.
class SpriteRenderer : public Component {
  public:
    Sprite sprite;
    /// Tint multiplied into the picture; channels may exceed 1 (a flash brighter than full).
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
    int sortingLayer = 0;
    int sortingOrder = 0;

    void SetSprite(std::string name) { sprite.name = std::move(name); }
    void SetColor(Color value) { color = value; }
    void SetAlpha(float alpha) { color.a = alpha; }
};

}  // namespace sb
