#include "player/player_gun_controller.h"

#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "player/player_controller.h"

#include "platform/scene/type_builder.h"
#include "player/firearm.h"

namespace sb {

SB_REGISTER_COMPONENT(PlayerGunController) {
    type.Field("playerController", &PlayerGunController::playerController)
        .Field("ammoText", &PlayerGunController::ammoText)
        .Field("allFirearms", &PlayerGunController::allFirearms)
        .Field("alternateSwitchWeaponSprites", &PlayerGunController::alternateSwitchWeaponSprites)
        .Field("switchWeaponSprite", &PlayerGunController::switchWeaponSprite)
        .Field("totalPistolAmmo", &PlayerGunController::totalPistolAmmo)
        .Field("totalRifleAmmo", &PlayerGunController::totalRifleAmmo)
        .Field("totalShotgunAmmo", &PlayerGunController::totalShotgunAmmo)
        .Field("activeFirearm", &PlayerGunController::activeFirearm)
        .Operation("CycleThroughWeaponsMobile", &PlayerGunController::CycleThroughWeaponsMobile)
        .Operation("CycleThroughWeaponsRecursive",
                   &PlayerGunController::CycleThroughWeaponsRecursive)
        .Operation("Reload", &PlayerGunController::Reload)
        .Operation("FinishReload", &PlayerGunController::FinishReload)
        .Operation("UpdateAmmoText", &PlayerGunController::UpdateAmmoText)
        .Operation("SaveAmmo", &PlayerGunController::SaveAmmo);
}

void PlayerGunController::Start() {}
void PlayerGunController::Update() {}
void PlayerGunController::LateUpdate() {}
void PlayerGunController::OnDestroy() {}
void PlayerGunController::CycleThroughWeaponsMobile() {}
void PlayerGunController::CycleThroughWeaponsRecursive(int) {}
void PlayerGunController::Reload() {}
void PlayerGunController::FinishReload() {}
void PlayerGunController::CollectAmmo(WeaponType, int) {}
void PlayerGunController::UpdateAmmoText() {}
void PlayerGunController::SaveAmmo() {}

}  // namespace sb
