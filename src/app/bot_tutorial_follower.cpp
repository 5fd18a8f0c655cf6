/*
 * Answers a tutorial prompt by the colours of the controls' images: a highlighted control is used,
 * and with none lit the movement joystick's alpha decides between walking and a slight turn. While
 * a prompt is up, each call returns true, and for the first second it only lets the controls go.
 */
#include "app/bot_tutorial_follower.h"

#include "app/bot_controls.h"
#include "level/tutorial.h"
#include "platform/core/scene_object.h"
#include "platform/ui/image.h"

namespace sb {

namespace {

bool IsLit(const SceneObject* control) {
    const auto* image = control ? control->GetComponent<Image>() : nullptr;
    return image && image->color == Tutorial::kHighlight;
}

// A control that is missing or has no image counts as dimmed, so Follow then turns instead of
// walking.
bool IsDimmed(const SceneObject* control) {
    const auto* image = control ? control->GetComponent<Image>() : nullptr;
    return !image || image->color.a <= Tutorial::kDimmedAlpha;
}

}  // namespace

bool BotTutorialFollower::Follow(const Tutorial* tutorial, Vector2 toward, double now) {
    if (!tutorial || !tutorial->IsPrompting()) {
        seenAt_ = -1.0;
        return false;
    }
    // Set only once per prompt: one first seen at 10.0 is acted on from 11.0.
    if (seenAt_ < 0.0) seenAt_ = now;
    if (now - seenAt_ < kReadSeconds) {
        controls_.LetGo();
        return true;
    }
    if (IsLit(tutorial->reload)) {
        controls_.Press(tutorial->reload);
    } else if (IsLit(tutorial->switchWeapons)) {
        controls_.Press(tutorial->switchWeapons);
    } else if (IsLit(tutorial->shootJoy)) {
        controls_.Aim(toward);
    } else if (!IsDimmed(tutorial->movementJoy)) {
        controls_.Move(toward);
    } else {
        // Everything dimmed: any push of a joystick will do; a small one turns without firing.
        controls_.Aim(toward * 0.15f);
    }
    return true;
}

}  // namespace sb
