#pragma once

#include "platform/ui/selectable.h"
#include "state/weapon_type.h"

namespace sb {

class Image;
class SceneObject;
class TabGroup;

/// One firearm's tab on the bench panel. A tab whose firearm is locked when it is first shown
/// is faded, shows its lock icon and ignores the pointer for the rest of the scene. A control,
/// so that the keyboard and the gamepad reach the tabs through the focus as a finger does by
/// tapping. The hover look follows the mouse only.
class TabButton : public Selectable {
  public:
    TabGroup* tabGroup = nullptr;
    /// Its sprite shows the tab's state, its alpha whether the tab can be used.
    Image* background = nullptr;
    WeaponType weaponType = WeaponType::Pistol;
    /// Shown while the tab is locked (a padlock beside the label); optional.
    SceneObject* lockIcon = nullptr;

    void Start() override;
    void OnPointerClick(const PointerEvent& event) override;
    void OnPointerEnter(const PointerEvent& event) override;
    void OnPointerExit(const PointerEvent& event) override;

    bool CanInteract() const { return canInteract; }

  private:
    bool canInteract = true;
};

}  // namespace sb
