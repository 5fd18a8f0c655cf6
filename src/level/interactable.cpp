/*
 * Turns a key press or a tap on a shared button into one object's event while the player stands in
 * its trigger. Awake hides the hint, the button and the glow; trigger entry and exit then set
 * `inRange`, which both input paths read together with `canInteract`. Both paths ask
 * NearestInReach, which searches the engine's interactables with a test the caller supplies, so
 * objects that share a key or button need not know each other. The winner goes through
 * OnInteraction, which invokes the event.
 */
#include "level/interactable.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/input/input_system.h"
#include "platform/render/outline_glow.h"
#include "platform/scene/type_builder.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "player/player_recognition.h"

namespace sb {

SB_REGISTER_COMPONENT(Interactable) {
    type.Field(SB_FIELD(InteractionTriggeredInteractionEvent))
        .Field(SB_FIELD(Interactionkey))
        .Field(SB_FIELD(interactionText))
        .Field(SB_FIELD(mobileInteractionButton))
        .Field(SB_FIELD(outlineGlow))
        .Field(SB_FIELD(interactableDuringLevel))
        .Operation("OnInteraction", &Interactable::OnInteraction)
        .Operation("LevelCompleteHandler", &Interactable::LevelCompleteHandler)
        .Operation("EnableInteractionText", &Interactable::EnableInteractionText)
        .Operation("DisableInteractionText", &Interactable::DisableInteractionText)
        .Operation("EnableMobileInteraction", &Interactable::EnableMobileInteraction)
        .Operation("DisableInteractionMobile", &Interactable::DisableInteractionMobile);
}

void Interactable::Awake() {
    if (interactionText) interactionText->SetActive(false);
    if (mobileInteractionButton) {
        mobileInteractionButton->SetActive(false);
        // The HUD's one button serves every interactable; only the one in reach answers.
        if (auto* button = mobileInteractionButton->GetComponent<Button>())
            Listen(button->onClick, &Interactable::OnSharedButtonClicked);
    }
    if (outlineGlow) {
        // The scene's width must be read before the glow is set to zero; the other way round 0
        // would be stored and the object could not light up again.
        outlineGlowWidth = static_cast<float>(outlineGlow->outlineWidth);
        outlineGlow->SetOutlineWidth(0.0f);
    }
    canInteract = interactableDuringLevel;
}

void Interactable::Update() {
    if (!inRange || !canInteract) return;
    if (!GetEngine().Service<InputSystem>().GetKeyDown(Interactionkey)) return;
    // One press uses one object: the nearest of those in reach that answer the same key.
    const auto sharesKey = [this](const Interactable& o) {
        return o.Interactionkey == Interactionkey;
    };
    // Each object in reach runs this check for itself on the same press. With two on F at
    // distances 1.0 and 1.8, the search names the first for both, so only that one passes the
    // comparison.
    if (NearestInReach(sharesKey) == this) OnInteraction();
}

void Interactable::OnSharedButtonClicked() {
    const auto sharesButton = [this](const Interactable& o) {
        return o.mobileInteractionButton == mobileInteractionButton;
    };
    if (inRange && canInteract && NearestInReach(sharesButton) == this) OnInteraction();
}

void Interactable::OnTriggerEnter2D(Collider2D& other) {
    // An entry while unusable is not remembered: the player must leave and come back.
    SceneObject* entering = PlayerOfCollider(other);
    if (!entering || !canInteract) return;
    player = Weak<SceneObject>(entering);
    inRange = true;
    EnableMobileInteraction("");
}

void Interactable::OnTriggerExit2D(Collider2D& other) {
    if (!IsPlayerCollider(other)) return;
    // Cleared before the search below, or this object would still count as in reach and could keep
    // the button on screen by itself.
    inRange = false;
    // The button is shared: it stays while another object that shows it is still in reach.
    const auto sharesButton = [this](const Interactable& o) {
        return o.mobileInteractionButton == mobileInteractionButton;
    };
    if (mobileInteractionButton && NearestInReach(sharesButton))
        SetGlow(0.0f);
    else
        DisableInteractionMobile();
}

// A linear scan that keeps the best so far. The comparison is strict, so on a tie the first one
// found stays: distances 2.0, 1.5 and 1.5 give the second object.
Interactable* Interactable::NearestInReach(
    const std::function<bool(const Interactable&)>& alike) const {
    Interactable* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (Interactable* other : GetEngine().FindObjectsOfType<Interactable>()) {
        if (!other->inRange || !other->canInteract || !other->IsActiveAndEnabled() ||
            !alike(*other))
            continue;
        const float distance = other->DistanceToPlayer();
        if (!nearest || distance < nearestDistance) {
            nearest = other;
            nearestDistance = distance;
        }
    }
    return nearest;
}

float Interactable::DistanceToPlayer() const {
    if (!player) return 0.0f;
    return Vector2::Distance(GetTransform().Position().XY(),
                             player->GetTransform().Position().XY());
}

// Checked again because the scene can also call this directly as an operation, past the tests in
// Update and the button handler.
void Interactable::OnInteraction() {
    if (inRange && canInteract) InteractionTriggeredInteractionEvent.Invoke();
}

void Interactable::LevelCompleteHandler() {
    canInteract = true;
}

void Interactable::EnableInteractionText(std::string text) {
    if (interactionText) {
        // The search takes in inactive objects, since Awake has hidden the panel and it is shown
        // only after its text is set.
        if (auto* widget = interactionText->GetComponentInChildren<Text>(true))
            widget->SetText(std::move(text));
        interactionText->SetActive(true);
    }
    SetGlow(outlineGlowWidth);
}

void Interactable::DisableInteractionText() {
    if (interactionText) interactionText->SetActive(false);
    SetGlow(0.0f);
}

void Interactable::EnableMobileInteraction(std::string) {
    if (mobileInteractionButton) mobileInteractionButton->SetActive(true);
    SetGlow(outlineGlowWidth);
}

// Hides the shared button without looking at other objects; OnTriggerExit2D makes that check
// before it calls this.
void Interactable::DisableInteractionMobile() {
    if (mobileInteractionButton) mobileInteractionButton->SetActive(false);
    SetGlow(0.0f);
}

void Interactable::SetGlow(float width) {
    if (outlineGlow) outlineGlow->SetOutlineWidth(width);
}

}  // namespace sb
