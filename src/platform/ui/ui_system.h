#pragma once

#include <span>
#include <vector>

#include "platform/core/engine_service.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/weak.h"
#include "platform/ui/focus_navigator.h"
#include "platform/ui/pointer_handler.h"

namespace sb {

class Selectable;
class Canvas;
class Dropdown;
class Joystick;
class Panel;
class SceneObject;

/// Routes pointers to widgets: finds the topmost widget under a pointer on the live canvases,
/// and sends enter, exit, down, drag, up and click to the pointer handlers of the object they
/// reach (see PointerHandler). It also knows the live canvases and joysticks, for the input
/// system and for drawing. Pointers come from the input system in frame step 2; the rest of
/// the game only reads.
///
/// A widget catches a pointer when its object is active in the hierarchy, has a UiRect with the
/// pointer inside, and has a live raycast-target graphic or a live pointer handler; disabled
/// components, inactive objects and objects without a UiRect catch nothing.
class UiSystem : public EngineService {
  public:
    /// A pointer as the routing knows it, for drawing and tests.
    struct PointerState {
        int id = 0;
        Vector2 position;
        Vector2 pressPosition;
        bool down = false;
        /// The handler object under the pointer, and the one it went down on.
        Weak<SceneObject> hovered;
        Weak<SceneObject> pressed;
        /// The row of an open dropdown list the pointer went down on (-1: none).
        int dropdownRow = -1;
        bool swallowed = false;
    };

    explicit UiSystem(Engine& engine)
        : EngineService(engine, ServiceRank::kUi), focus_(engine, *this) {}

    void PointerDown(int id, Vector2 position);
    void PointerMove(int id, Vector2 position);
    void PointerUp(int id, Vector2 position);
    /// The pointer is gone (a finger lifted, the mouse out of the window): a pointer still down
    /// is released without a click, and whatever it was over gets an exit.
    void PointerLeave(int id);
    /// A click made by code on the object's pointer handlers, as if tapped; nothing happens
    /// (false) when the object is not active in the hierarchy or has no live handler.
    bool Click(SceneObject& object);

    /// The topmost widget under `position`, or null.
    SceneObject* WidgetAt(Vector2 position) const;
    /// The object whose handlers a pointer at `position` reaches, or null.
    SceneObject* HandlerAt(Vector2 position) const;
    /// Of `objects` (not empty), the one drawn last, over the others: on the highest canvas,
    /// later in its tree. One on no live canvas comes under every drawn one; among only such,
    /// the first.
    SceneObject* TopmostOf(const std::vector<SceneObject*>& objects) const;
    /// The last shown shade drawn (see Panel::shade), or null. It covers every widget drawn
    /// before it, on its canvas and the ones below; only the game's view shows through it.
    SceneObject* TopmostShade() const;
    /// Whether a shown shade is drawn over `widget`, so that neither a tap nor a key reaches
    /// it. A widget on no live canvas is covered by any shade.
    bool IsUnderShade(const SceneObject& widget) const;

    /// Live canvases from the bottom one to the top one.
    std::vector<Canvas*> Canvases() const;
    /// Live joysticks in the order they were enabled. The input system reads them every
    /// frame, so the list is kept as they come and go; the view holds until one is enabled or
    /// disabled.
    std::span<Joystick* const> Joysticks() const { return joysticks_; }
    const std::vector<PointerState>& Pointers() const { return pointers_; }
    Dropdown* OpenDropdown() const { return openDropdown_.Get(); }
    /// Runs as a control is pressed: a button (tapped, clicked, by a key or by code, before
    /// its own listeners), a toggle clicked, a tab picked; for the interface's sounds.
    Event<const Selectable*> controlPressed;

    /// The keyboard and gamepad focus among the controls.
    FocusNavigator& Focus() { return focus_; }
    const FocusNavigator& Focus() const { return focus_; }

    // For the widgets themselves.
    void Add(Canvas& canvas);
    void Remove(Canvas& canvas);
    void Add(Joystick& joystick);
    void Remove(Joystick& joystick);
    /// Live panels, among which the shades are.
    void Add(Panel& panel);
    void Remove(Panel& panel);
    /// The dropdown whose list is open (at most one; opening another closes the first).
    void SetOpenDropdown(Dropdown* dropdown);

  private:
    PointerState& Find(int id, Vector2 position);
    void Hover(PointerState& pointer, const PointerEvent& event);
    bool CaptureByDropdown(PointerState& pointer, Vector2 position);
    PointerEvent MakeEvent(const PointerState& pointer, Vector2 position) const;
    /// Where `object` comes in the drawing: its canvas's place among `canvases`, then the
    /// sibling indices from that canvas down to it; compared, a later place is drawn over an
    /// earlier one. Empty (canvas -1) for an object that is not drawn.
    struct DrawPlace {
        int canvas = -1;
        std::vector<size_t> path;
        auto operator<=>(const DrawPlace&) const = default;
    };
    static DrawPlace PlaceOf(const SceneObject& object, const std::vector<Canvas*>& canvases);

    std::vector<PointerState> pointers_;
    std::vector<Weak<Canvas>> canvases_;
    /// Exactly the live joysticks: each joins in OnEnable and leaves in OnDisable, which the
    /// engine calls before it destroys one.
    std::vector<Joystick*> joysticks_;
    std::vector<Weak<Panel>> panels_;
    Weak<Dropdown> openDropdown_;
    FocusNavigator focus_;
};

}  // namespace sb
