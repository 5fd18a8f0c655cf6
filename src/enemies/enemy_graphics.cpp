/*
 * Each frame sets the facing from the agent's desired horizontal velocity: 2 gives scale -1, -2
 * gives scale 1, and values between -0.01 and 0.01 keep the last facing.
 */
#include "enemies/enemy_graphics.h"

#include "platform/core/scene_object.h"
#include "platform/pathfinding/path_movement_agent.h"
#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(EnemyGraphics) {
    type.Field(SB_FIELD(aiPath));
}

void EnemyGraphics::Update() {
    if (!aiPath) return;
    const float x = aiPath->DesiredVelocity().x;
    if (x >= 0.01f)
        GetTransform().SetLocalScale({-1.0f, 1.0f, 1.0f});
    else if (x <= -0.01f)
        GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
}

}  // namespace sb
