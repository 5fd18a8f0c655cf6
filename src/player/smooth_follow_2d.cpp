#include "player/smooth_follow_2d.h"

#include "platform/core/scene_object.h"
#include "platform/render/camera.h"

#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(SmoothFollow2D) {
    type.Field("followTarget", &SmoothFollow2D::followTarget)
        .Field("dampTime", &SmoothFollow2D::dampTime)
        .Field("mainCamera", &SmoothFollow2D::mainCamera)
        .Operation("ShakeCamera", &SmoothFollow2D::ShakeCamera);
}

void SmoothFollow2D::Awake() {}
void SmoothFollow2D::Start() {}
void SmoothFollow2D::FixedUpdate() {}
void SmoothFollow2D::ShakeCamera() {}

}  // namespace sb
