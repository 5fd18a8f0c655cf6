/*
 * Start records the current alpha of each graphic on or below a joystick or button and dims them
 * unless a touch has already been seen; LateUpdate undoes this once, at the first touch.
 */
#include "player/on_screen_controls_fade.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/scene/type_builder.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/joystick.h"

namespace sb {

SB_REGISTER_COMPONENT(OnScreenControlsFade) {
    type.Field(SB_FIELD(untouchedAlpha));
}

void OnScreenControlsFade::Start() {
    std::vector<SceneObject*> roots;
    for (Joystick* stick : GetObject().GetComponentsInChildren<Joystick>(true))
        roots.push_back(&stick->GetObject());
    for (Button* button : GetObject().GetComponentsInChildren<Button>(true))
        roots.push_back(&button->GetObject());
    for (SceneObject* root : roots) {
        // A graphic under two controls is recorded twice, harmlessly, since no alpha changes until
        // all are recorded.
        for (Graphic* graphic : root->GetComponentsInChildren<Graphic>(true))
            controls_.push_back({graphic, graphic->color.a});
    }
    if (!GetEngine().Service<InputSystem>().TouchSeen())
        Fade(std::clamp(untouchedAlpha, 0.0f, 1.0f));
}

void OnScreenControlsFade::LateUpdate() {
    if (faded_ && GetEngine().Service<InputSystem>().TouchSeen()) Fade(1.0f);
}

void OnScreenControlsFade::Fade(float share) {
    for (const Control& control : controls_) {
        // Scaling starts from the recorded alpha: 0.5 at share 0.3 gives 0.15, and share 1
        // restores 0.5.
        if (Graphic* graphic = control.graphic.Get()) graphic->SetAlpha(control.alpha * share);
    }
    faded_ = share < 1.0f;
}

}  // namespace sb
