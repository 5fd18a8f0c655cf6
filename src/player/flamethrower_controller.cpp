#include "player/flamethrower_controller.h"

#include "platform/particles/particle_system.h"
#include "platform/ui/image.h"
#include "player/player_controller.h"

#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(FlamethrowerController) {
    type.Base<Firearm>()
        .Field("flameParticles", &FlamethrowerController::flameParticles)
        .Field("overheatFillImage", &FlamethrowerController::overheatFillImage)
        .Field("playerController", &FlamethrowerController::playerController)
        .Field("overheatTime", &FlamethrowerController::overheatTime)
        .Field("overheatTimer", &FlamethrowerController::overheatTimer);
}

void FlamethrowerController::Awake() {}
void FlamethrowerController::OnEnable() {}
void FlamethrowerController::Update() {}
void FlamethrowerController::LateUpdate() {}
void FlamethrowerController::Shoot() {}

}  // namespace sb
