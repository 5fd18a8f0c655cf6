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
            Listen(button->onClick, &Interactable::OnInteraction);
    }
    if (outlineGlow) {
        outlineGlowWidth = static_cast<float>(outlineGlow->outlineWidth);
        outlineGlow->SetOutlineWidth(0.0f);
    }
    canInteract = interactableDuringLevel;
}

void Interactable::Update() {
    if (inRange && canInteract && GetEngine().Service<InputSystem>().GetKeyDown(Interactionkey))
        OnInteraction();
}

void Interactable::OnTriggerEnter2D(Collider2D& other) {
    // An entry while unusable is not remembered: the player must leave and come back.
    if (!IsPlayerCollider(other) || !canInteract) return;
    inRange = true;
    EnableMobileInteraction("");
}

void Interactable::OnTriggerExit2D(Collider2D& other) {
    if (!IsPlayerCollider(other)) return;
    inRange = false;
    DisableInteractionMobile();
}

void Interactable::OnInteraction() {
    if (inRange && canInteract) InteractionTriggeredInteractionEvent.Invoke();
}

void Interactable::LevelCompleteHandler() {
    canInteract = true;
}

void Interactable::EnableInteractionText(std::string text) {
    if (interactionText) {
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

void Interactable::DisableInteractionMobile() {
    if (mobileInteractionButton) mobileInteractionButton->SetActive(false);
    SetGlow(0.0f);
}

void Interactable::SetGlow(float width) {
    if (outlineGlow) outlineGlow->SetOutlineWidth(width);
}

}  // namespace sb
