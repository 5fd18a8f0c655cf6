/*
 * Converts points between screen, viewport and world space for a flat view centred on its object,
 * and gives the pose the view is drawn from. ScreenToWorldPoint turns pixels into viewport
 * fractions and passes them to ViewportToWorldPoint, which WorldToViewportPoint reverses. Only
 * ViewPosition and ViewRotation take in an enabled CameraShake.
 */
#include "platform/render/camera.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/camera_shake.h"
#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(Camera) {
    type.Field(SB_FIELD(orthographicSize)).Field(SB_FIELD(aspect)).Field(SB_FIELD(backgroundColor));
}

Vector2 Camera::ViewSize() const {
    const float height = 2.0f * orthographicSize;
    return {height * aspect, height};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const Transform& t = GetTransform();
    const Vector2 size = ViewSize();
    // Viewport (1, 0.5) with size 5 and aspect 16/9 gives a local point of about (8.89, 0), the
    // middle of the right edge, before the camera's rotation.
    const Vector2 local{(viewport.x - 0.5f) * size.x, (viewport.y - 0.5f) * size.y};
    const Vector2 offset = Rotate(local, t.Rotation());
    const Vector3 p = t.Position();
    return {p.x + offset.x, p.y + offset.y, p.z + viewport.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Transform& t = GetTransform();
    const Vector3 p = t.Position();
    const Vector2 local = Rotate({world.x - p.x, world.y - p.y}, -t.Rotation());
    const Vector2 size = ViewSize();
    // A view without extent puts the point at the centre, 0.5, instead of dividing by zero.
    const auto fraction = [](float v, float extent) { return extent != 0.0f ? v / extent : 0.0f; };
    return {fraction(local.x, size.x) + 0.5f, fraction(local.y, size.y) + 0.5f, world.z - p.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen, Vector2 screenSize) const {
    const auto fraction = [](float v, float extent) { return extent > 0.0f ? v / extent : 0.5f; };
    return ViewportToWorldPoint(
        {fraction(screen.x, screenSize.x), fraction(screen.y, screenSize.y), screen.z});
}

Vector3 Camera::ViewPosition() const {
    const Vector3 p = GetTransform().Position();
    const CameraShake* shake = GetComponent<CameraShake>();
    if (!shake || !shake->IsActiveAndEnabled()) return p;
    const Vector2 offset = shake->PositionOffset();
    // The offset is added along the world's axes, not turned with the camera.
    return {p.x + offset.x, p.y + offset.y, p.z};
}

float Camera::ViewRotation() const {
    const CameraShake* shake = GetComponent<CameraShake>();
    const float extra = shake && shake->IsActiveAndEnabled() ? shake->RotationOffset() : 0.0f;
    return GetTransform().Rotation() + extra;
}

Camera* Camera::Main(const Engine& engine) {
    SceneObject* object = engine.FindWithTag("MainCamera");
    // Null comes back both when no object is found and when the one found has no Camera.
    return object ? object->GetComponent<Camera>() : nullptr;
}

}  // namespace sb
