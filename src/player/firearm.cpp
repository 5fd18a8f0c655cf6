#include "player/firearm.h"

#include "platform/core/scene_object.h"

#include "platform/scene/type_builder.h"
#include "state/weapon_type_field.h"

namespace sb {

SB_REGISTER_COMPONENT(Firearm) {
    type.Field("bulletTemplate", &Firearm::bulletTemplate)
        .Field("muzzleFlash", &Firearm::muzzleFlash)
        .Field("gunShotSound", &Firearm::gunShotSound)
        .Field("damage", &Firearm::damage)
        .Field("weaponType", &Firearm::weaponType)
        .Field("bulletForce", &Firearm::bulletForce)
        .Field("rateOfFire", &Firearm::rateOfFire)
        .Field("firePoint", &Firearm::firePoint)
        .Field("magazineCapacity", &Firearm::magazineCapacity)
        .Field("currentAmmo", &Firearm::currentAmmo)
        .Field("animName", &Firearm::animName)
        .Field("meleRange", &Firearm::meleRange)
        .Field("spread", &Firearm::spread)
        .Operation("Shoot", &Firearm::Shoot)
        .Operation("Mele", &Firearm::Mele)
        .Operation("Reload", &Firearm::Reload);
}

void Firearm::Start() {}
void Firearm::Shoot() {}
void Firearm::Mele() {}
void Firearm::Reload(int) {}

}  // namespace sb
