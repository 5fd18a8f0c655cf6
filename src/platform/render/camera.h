#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sb {

class Engine;

/// An orthographic camera looking along +z from its object's position, turned with the
/// object's rotation. Viewport points run from (0, 0) at the lower left of the view to (1, 1)
/// at the upper right; their z is the depth in front of the camera.
///
/// The conversions use the camera's steady position. A camera shake on the same object moves
/// only the drawn view (ViewPosition), so that components steering the camera from the
/// conversions do not cancel the shake, and the shake never moves the object.
class Camera : public Component {
  public:
    /// Half the view's height, in world units.
    float orthographicSize = 5.0f;
    /// The view's width over its height (the window back end sets it from the window).
    float aspect = 16.0f / 9.0f;
    Color backgroundColor = Color::Black();

    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    /// A point in pixels (origin at the lower left) of a screen `screenSize` pixels large.
    Vector3 ScreenToWorldPoint(Vector3 screen, Vector2 screenSize) const;
    /// Width and height of the view in world units.
    Vector2 ViewSize() const;

    /// Where the view is drawn from: the object's position plus the shake's offset.
    Vector3 ViewPosition() const;
    /// The drawn view's rotation in degrees: the object's plus the shake's.
    float ViewRotation() const;

    /// The camera on the active object tagged "MainCamera", or null.
    static Camera* Main(const Engine& engine);
};

}  // namespace sb
