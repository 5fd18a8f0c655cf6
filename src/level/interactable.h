#pragma once

#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/weak.h"
#include "platform/ui/key.h"

namespace sb {

class OutlineGlow;
class SceneObject;

/// Something the player uses while standing next to it, with a key (F unless the scene says
/// otherwise) or the on-screen interact button that shows while the player is in reach. It
/// glows while usable and in reach. With two in reach, the button and a shared key use the
/// nearest one, and the button stays while either is in reach. With `interactableDuringLevel` false
/// it becomes usable only once `LevelCompleteHandler` runs (the upgrade bench, after the win).
class Interactable : public Component {
  public:
    /// Invoked each time the player uses the object.
    Event<> InteractionTriggeredInteractionEvent;
    Key Interactionkey = Key::F;
    /// A text widget with a hint; hidden at creation.
    SceneObject* interactionText = nullptr;
    /// The on-screen button shown while the player is in reach; hidden at creation. Tapping it
    /// uses the object.
    SceneObject* mobileInteractionButton = nullptr;
    /// The outline glow of the object's sprite; may be unset.
    OutlineGlow* outlineGlow = nullptr;
    /// Usable before the level is won.
    bool interactableDuringLevel = true;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;

    /// Uses the object when the player is in reach and it is usable; otherwise nothing.
    void OnInteraction();
    /// Makes the object usable for good.
    void LevelCompleteHandler();
    void EnableInteractionText(std::string text);
    void DisableInteractionText();
    /// Shows the on-screen button and the glow (`text` is not used).
    void EnableMobileInteraction(std::string text);
    void DisableInteractionMobile();

    bool InRange() const { return inRange; }
    bool CanInteract() const { return canInteract; }

  private:
    void SetGlow(float width);
    /// The on-screen button is shared by every interactable of the level: a tap uses the
    /// nearest one in reach.
    void OnSharedButtonClicked();
    /// Of the usable objects in reach that `alike` accepts, the one nearest the player; null
    /// when none is in reach.
    Interactable* NearestInReach(const std::function<bool(const Interactable&)>& alike) const;
    float DistanceToPlayer() const;

    /// The player that entered the trigger last.
    Weak<SceneObject> player;

    /// The player entered the trigger while the object was usable and has not left.
    bool inRange = false;
    bool canInteract = false;
    /// The glow's width as the scene set it.
    float outlineGlowWidth = 0.0f;
};

}  // namespace sb
