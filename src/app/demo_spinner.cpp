/*
 * Turns the object by its rate times the frame's duration, so speed does not depend on frame rate:
 * 90 degrees per second over a 1/60 s frame adds 1.5 degrees.
 */
#include "app/demo_spinner.h"

#include "platform/core/engine.h"
#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(DemoSpinner) {
    type.Field(SB_FIELD(degreesPerSecond));
}

void DemoSpinner::Update() {
    Transform& t = GetTransform();
    t.SetLocalRotation(t.LocalRotation() + degreesPerSecond * GetEngine().Time().deltaTime);
}

}  // namespace sb
