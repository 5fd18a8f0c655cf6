#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sb {

/// Base of the widgets that draw something (images, texts). Disabling the component hides it;
/// a shown graphic with raycastTarget catches pointers, so that widgets under it get none.
class Graphic : public Component {
  public:
    /// Tint, alpha included; 1 is full.
    Color color = Color::White();
    /// Whether pointers stop at this graphic.
    bool raycastTarget = true;

    void SetColor(Color newColor) { color = newColor; }
    void SetAlpha(float alpha) { color.a = alpha; }
};

}  // namespace sb
