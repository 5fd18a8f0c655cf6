/*
 * Turns key presses into focus moves, clicks, slider steps and dropdown choices. KeyDown offers a
 * key to an open dropdown list first, then treats it as Tab, a press key or a direction. The focus
 * is a weak reference that Focused tests again on each call, so a control that gets covered or
 * disabled drops out without telling the navigator. Step and Move pick the next control from
 * Reachable, and Press sends its click through UiSystem.
 */
#include "platform/ui/focus_navigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/engine.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace sb {

namespace {

/// Centres closer than this in height (canvas units) read as one row.
constexpr float kRowTolerance = 24.0f;
constexpr float kSliderStep = 0.1f;

Vector2 CentreOf(const Selectable& control) {
    return UiRect::AreaOf(control.GetObject()).Center();
}

// Walks up the parents; an object counts as within itself, and a null object is within nothing.
bool IsWithin(const SceneObject* object, const SceneObject& ancestor) {
    for (; object; object = object->Parent()) {
        if (object == &ancestor) return true;
    }
    return false;
}

/// Where an arrow key or the d-pad points, or zero for other keys.
Vector2 DirectionOf(Key key) {
    switch (key) {
        case Key::UpArrow:
        case Key::GamepadDpadUp:
            return {0, 1};
        case Key::DownArrow:
        case Key::GamepadDpadDown:
            return {0, -1};
        case Key::LeftArrow:
        case Key::GamepadDpadLeft:
            return {-1, 0};
        case Key::RightArrow:
        case Key::GamepadDpadRight:
            return {1, 0};
        default:
            return {};
    }
}

}  // namespace

bool FocusNavigator::KeyDown(Key key, bool shiftHeld) {
    // The open list goes first because it gives up and down, Tab and the press keys another
    // meaning than the steps below do.
    if (ChooseInOpenList(key)) return true;
    if (key == Key::Tab) {
        Step(shiftHeld ? -1 : 1);
        return true;
    }
    if (IsPressKey(key)) {
        // A press before the ring was ever moved shows it on the first control instead of
        // doing nothing: a pad player opening the pause menu finds the ring with A, then
        // presses with A again.
        if (!Focused()) {
            Step(1);
            // With no control to reach, the key is reported as unused.
            return Focused() != nullptr;
        }
        Press();
        return true;
    }
    const Vector2 direction = DirectionOf(key);
    if (direction == Vector2{}) return false;
    // A focused slider keeps left and right for itself, so only up, down or Tab lead away from it.
    if (direction.y == 0 && Slide(direction.x)) return true;
    Move(direction);
    return true;
}

// focused_ stays set while its control cannot be reached, so the focus returns to it once whatever
// covered or disabled it is gone, unless another move or Clear came first.
Selectable* FocusNavigator::Focused() const {
    Selectable* control = focused_.Get();
    return control && CanReach(*control) ? control : nullptr;
}

bool FocusNavigator::CanReach(const Selectable& control) const {
    const SceneObject& object = control.GetObject();
    if (!control.focusable || !control.IsInteractable() || !object.ActiveInHierarchy() ||
        !object.GetComponent<UiRect>())
        return false;
    // Asks what a pointer at the centre would find. A hit on the control's own object or on one of
    // its descendants counts as the control; a hit on anything else means it is covered.
    return IsWithin(ui_.HandlerAt(CentreOf(control)), object);
}

std::vector<Selectable*> FocusNavigator::Reachable() const {
    std::vector<Selectable*> found;
    for (Selectable* control : engine_.FindObjectsOfType<Selectable>()) {
        if (CanReach(*control)) found.push_back(control);
    }
    std::stable_sort(found.begin(), found.end(), [](const Selectable* a, const Selectable* b) {
        const Vector2 pa = CentreOf(*a), pb = CentreOf(*b);
        if (std::abs(pa.y - pb.y) > kRowTolerance) return pa.y > pb.y;
        return pa.x < pb.x;
    });
    return found;
}

void FocusNavigator::Step(int by) {
    const std::vector<Selectable*> controls = Reachable();
    if (controls.empty()) return;
    const auto at = std::find(controls.begin(), controls.end(), Focused());
    const int count = static_cast<int>(controls.size());
    // Used when nothing is focused: forward starts at the first control and backward at the last.
    int index = by > 0 ? 0 : count - 1;
    // Adding count keeps the remainder from going negative: back from index 0 of 4 is (0 - 1 + 4)
    // % 4 = 3.
    if (at != controls.end())
        index = (static_cast<int>(at - controls.begin()) + by + count) % count;
    focused_ = Weak<Selectable>(controls[index]);
}

void FocusNavigator::Move(Vector2 direction) {
    Selectable* from = Focused();
    if (!from) {
        Step(1);
        return;
    }
    // The nearest control ahead, counting a sideways offset double, so that a key moves along
    // a row or column before it jumps across.
    const Vector2 origin = CentreOf(*from);
    Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Selectable* control : Reachable()) {
        if (control == from) continue;
        const Vector2 offset = CentreOf(*control) - origin;
        // For the right key, a control 30 right and 40 up has ahead 30 and across 40, which scores
        // 110; one 100 straight to the right scores 100 and wins.
        const float ahead = offset.x * direction.x + offset.y * direction.y;
        const float across = std::abs(offset.x * direction.y - offset.y * direction.x);
        // Controls behind the focus or level with it are no candidates, so a key does not move the
        // focus backward.
        if (ahead <= 1.0f) continue;
        const float score = ahead + 2.0f * across;
        // On equal scores the control earlier in reading order stays chosen.
        if (score < bestScore) {
            bestScore = score;
            best = control;
        }
    }
    // With nothing ahead the focus stays where it is; unlike Step, Move does not wrap round.
    if (best) focused_ = Weak<Selectable>(best);
}

void FocusNavigator::Press() {
    if (Selectable* control = Focused()) ui_.Click(control->GetObject());
}

bool FocusNavigator::Slide(float direction) {
    auto* slider = dynamic_cast<Slider*>(Focused());
    if (!slider) return false;
    float step = (slider->maxValue - slider->minValue) * kSliderStep;
    // A whole-number slider from 0 to 3 has a step of 0.3, which rounds to 0 and would leave the
    // keys without effect, so the step is at least 1.
    if (slider->wholeNumbers) step = std::max(1.0f, std::round(step));
    slider->SetValue(slider->value + direction * step);
    return true;
}

bool FocusNavigator::ChooseInOpenList(Key key) {
    Dropdown* open = ui_.OpenDropdown();
    if (!open || !open->IsExpanded()) return false;
    const Vector2 direction = DirectionOf(key);
    if (direction.y != 0) {
        const int last = static_cast<int>(open->options.size()) - 1;
        // Options run downward, so up, with y = 1, lowers the index: from value 2 it chooses 1.
        // Clamping stops at both ends instead of wrapping.
        open->SetValue(std::clamp(open->value - static_cast<int>(direction.y), 0, last));
        return true;
    }
    // The arrows have already changed the value, so closing is all that is left to do; Tab is used
    // up here and does not move the focus.
    if (IsPressKey(key) || key == Key::Tab) {
        open->Hide();
        return true;
    }
    // Left and right are not used by the list and go on to ordinary navigation in KeyDown.
    return false;
}

}  // namespace sb
