#include "level/doorway.h"

#include <array>

#include "platform/core/scene_object.h"

#include "platform/scene/type_builder.h"

namespace sb {

std::span<const EnumName> EnumNames<Progression>::Values() {
    static constexpr std::array<EnumName, 2> names{{{"Forward", 0}, {"Backward", 1}}};
    return names;
}

SB_REGISTER_COMPONENT(Doorway) {
    type.Field("doorwayClosed", &Doorway::doorwayClosed)
        .Field("doorwayOpened", &Doorway::doorwayOpened)
        .Field("upgradeAlertMessage", &Doorway::upgradeAlertMessage)
        .Field("progression", &Doorway::progression)
        .Operation("CloseDoor", &Doorway::CloseDoor)
        .Operation("OpenDoor", &Doorway::OpenDoor)
        .Operation("ProgressToLevel", &Doorway::ProgressToLevel)
        .Operation("GoBackToUpgradeBench", &Doorway::GoBackToUpgradeBench);
}

void Doorway::Awake() {}
void Doorway::Start() {}
void Doorway::CloseDoor() {}
void Doorway::OpenDoor() {}
void Doorway::OnDoorTriggerEnter(Collider2D&) {}
void Doorway::OnDoorCollided(const Collision2D&) {}
void Doorway::ProgressToLevel() {}
void Doorway::GoBackToUpgradeBench() {}
void Doorway::FindLevelController() {}

}  // namespace sb
