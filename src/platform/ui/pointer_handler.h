#pragma once

#include "platform/core/math.h"

namespace sb {

/// One pointer event as widgets receive it; positions are canvas units.
struct PointerEvent {
    /// Which pointer (a finger, the mouse); kDirectPointer for clicks made by code.
    int pointerId = 0;
    Vector2 position;
    /// Where this pointer went down (its current position while it is up).
    Vector2 pressPosition;
    /// Movement since the pointer's previous event.
    Vector2 delta;

    static constexpr int kDirectPointer = -1;
};

/// Pointer events for components of a widget; a component takes them by deriving from this as
/// well as from Component. A pointer reaches the topmost widget under it, and from there the
/// nearest object (that widget or a parent) with a live PointerHandler: every handler of that
/// object gets the event. Enter and exit follow the pointer across handler objects; down, drag
/// and up go to the object the pointer went down on; a click follows an up over that same
/// object.
class PointerHandler {
  public:
    virtual ~PointerHandler() = default;

    virtual void OnPointerEnter(const PointerEvent& /*event*/) {}
    virtual void OnPointerExit(const PointerEvent& /*event*/) {}
    virtual void OnPointerDown(const PointerEvent& /*event*/) {}
    /// The pointer moved while down on this object (it may be outside it by now).
    virtual void OnDrag(const PointerEvent& /*event*/) {}
    virtual void OnPointerUp(const PointerEvent& /*event*/) {}
    virtual void OnPointerClick(const PointerEvent& /*event*/) {}
};

}  // namespace sb
