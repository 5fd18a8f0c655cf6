/*
 * Keeps one state per pointer id and turns downs, moves, ups and leaves into calls on pointer
 * handlers. A position goes through WidgetAt, which walks the canvases and their trees from the
 * last drawn back to the first, then HandlerAt, which climbs from that widget to the nearest
 * object with a live handler. Hover stores the result, and a press holds on to it until release.
 * An open dropdown list is asked first and can take a whole press. The shade queries rest on the
 * same drawing order, written as comparable places. Canvases, panels and the open dropdown are
 * held weakly, joysticks by plain pointer.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <utility>

#include "platform/core/guard.h"
#include "platform/core/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/graphic.h"
#include "platform/ui/panel.h"
#include "platform/ui/ui_rect.h"

namespace sb {

namespace {

bool IsLive(const Component& c) {
    return c.IsAlive() && c.IsActiveAndEnabled();
}

bool HasHandler(const SceneObject& object) {
    for (const auto& c : object.Components()) {
        if (IsLive(*c) && dynamic_cast<PointerHandler*>(c.get())) return true;
    }
    return false;
}

// Wider than HasHandler: a raycast-target graphic without a handler also stops the pointer here,
// and HandlerAt then looks for a handler among its parents.
bool CatchesPointers(const SceneObject& object) {
    // A plain grouping object spans its parent; catching pointers there would cover siblings.
    if (!object.GetComponent<UiRect>()) return false;
    for (const auto& c : object.Components()) {
        if (!IsLive(*c)) continue;
        if (dynamic_cast<PointerHandler*>(c.get())) return true;
        if (const auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->raycastTarget)
            return true;
    }
    return false;
}

/// The last object of `object`'s tree, in drawing order, that `matches`, or null: later
/// children are drawn over earlier ones and over their parent, so they are tried first.
template <class F>
SceneObject* LastDrawnIn(SceneObject& object, const F& matches) {
    // An inactive object rules out its whole tree, so its children are not visited.
    if (!object.ActiveInHierarchy()) return nullptr;
    const auto& children = object.GetTransform().Children();
    // Testing before the decrement lets the unsigned index count down to 0 and skips an empty list
    // without wrapping round.
    for (size_t i = children.size(); i-- > 0;) {
        if (SceneObject* hit = LastDrawnIn(children[i]->GetObject(), matches)) return hit;
    }
    return matches(object) ? &object : nullptr;
}

// Each object is tested against its own area alone, so a child that sticks out of its parent is
// still found there.
SceneObject* TopmostIn(SceneObject& object, Vector2 position) {
    return LastDrawnIn(object, [position](const SceneObject& o) {
        return CatchesPointers(o) && UiRect::AreaOf(o).Contains(position);
    });
}

/// Calls `call` on every live pointer handler of `target`. Handlers may deactivate or destroy
/// widgets while they run, so the list is taken first and each is checked before its turn.
template <class F>
void Deliver(SceneObject* target, const char* what, F call) {
    if (!target) return;
    std::vector<std::pair<Weak<Component>, PointerHandler*>> handlers;
    for (const auto& c : target->Components()) {
        // The handler is found by a cast across from the component, so both pointers are kept: the
        // weak one tells whether the component still exists, and the plain one may be used only
        // after that check.
        if (auto* h = dynamic_cast<PointerHandler*>(c.get())) handlers.emplace_back(c.get(), h);
    }
    for (auto& entry : handlers) {
        const Component* c = entry.first.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        PointerHandler* handler = entry.second;
        GuardCallback(what, [&] { call(*handler); });
    }
}

template <class T>
void AddOnce(std::vector<Weak<T>>& list, T& item) {
    // Entries whose target is gone are dropped on each change of the list, so it does not grow as
    // widgets come and go. An item already listed keeps its place.
    std::erase_if(list, [](const Weak<T>& w) { return !w; });
    for (const Weak<T>& w : list) {
        if (w.Get() == &item) return;
    }
    list.emplace_back(&item);
}

template <class T>
void RemoveFrom(std::vector<Weak<T>>& list, T& item) {
    std::erase_if(list, [&](const Weak<T>& w) { return !w || w.Get() == &item; });
}

}  // namespace

// --- pointers ----------------------------------------------------------------------------

UiSystem::PointerState& UiSystem::Find(int id, Vector2 position) {
    // The reference returned points into the vector, so adding or erasing a pointer can leave it
    // dangling. Look the pointer up again after a call that may do either.
    for (PointerState& p : pointers_) {
        if (p.id == id) return p;
    }
    PointerState fresh;
    fresh.id = id;
    // Starting at the given position makes the first event's movement zero instead of a jump from
    // the origin.
    fresh.position = fresh.pressPosition = position;
    pointers_.push_back(fresh);
    return pointers_.back();
}

// The movement is measured from the stored position, so callers build the event before they
// overwrite it: stored (10, 20) and a new (13, 24) give (3, 4). The press position counts only
// while the pointer is down; otherwise the current position stands in for it.
PointerEvent UiSystem::MakeEvent(const PointerState& pointer, Vector2 position) const {
    return {pointer.id, position, pointer.down ? pointer.pressPosition : position,
            position - pointer.position};
}

void UiSystem::Hover(PointerState& pointer, const PointerEvent& event) {
    SceneObject* now = HandlerAt(event.position);
    SceneObject* before = pointer.hovered.Get();
    if (before && !before->ActiveInHierarchy()) before = nullptr;  // it forgot us when hidden
    if (before == now) return;
    // The new object is recorded before any handler runs, so a handler that looks at the pointers
    // sees the new state. The old object gets its exit before the new one gets its enter.
    pointer.hovered.Reset(now);
    Deliver(before, "OnPointerExit", [&](PointerHandler& h) { h.OnPointerExit(event); });
    Deliver(now, "OnPointerEnter", [&](PointerHandler& h) { h.OnPointerEnter(event); });
}

// Takes the press when a list is open, and true means no widget may hear of it. Either dropdownRow
// or swallowed is then set, and PointerMove and PointerUp recognise a captured press by these two.
bool UiSystem::CaptureByDropdown(PointerState& pointer, Vector2 position) {
    Dropdown* open = openDropdown_.Get();
    if (!open || !open->IsExpanded() || !open->IsActiveAndEnabled()) return false;
    pointer.down = true;
    pointer.pressPosition = position;
    pointer.dropdownRow = open->OptionAt(position);
    if (pointer.dropdownRow < 0) {
        // A press outside the open list only closes it, as a tap beside a menu does.
        pointer.swallowed = true;
        open->Hide();
    }
    return true;
}

void UiSystem::PointerDown(int id, Vector2 position) {
    PointerState& pointer = Find(id, position);
    // The first press position and the pressed object stay as they were.
    if (pointer.down) return;  // a repeated down changes nothing
    focus_.Clear();            // the player has turned to the pointer
    if (CaptureByDropdown(pointer, position)) {
        pointer.position = position;
        return;
    }
    pointer.down = true;
    pointer.pressPosition = position;
    const PointerEvent event = MakeEvent(pointer, position);
    pointer.position = position;
    Hover(pointer, event);
    // Hover has just run for this position, so the press goes to the handler under the pointer
    // now. It is kept apart from hovered because drags and the release still go to it after the
    // pointer has moved elsewhere.
    pointer.pressed = pointer.hovered;
    Deliver(pointer.pressed.Get(), "OnPointerDown",
            [&](PointerHandler& h) { h.OnPointerDown(event); });
}

void UiSystem::PointerMove(int id, Vector2 position) {
    PointerState& pointer = Find(id, position);
    const PointerEvent event = MakeEvent(pointer, position);
    pointer.position = position;
    // A captured press only updates the stored position: widgets behind the list get no enter,
    // exit or drag until it is released.
    if (pointer.dropdownRow >= 0 || pointer.swallowed) return;
    Hover(pointer, event);
    if (pointer.down)
        Deliver(pointer.pressed.Get(), "OnDrag", [&](PointerHandler& h) { h.OnDrag(event); });
}

void UiSystem::PointerUp(int id, Vector2 position) {
    PointerState& moved = Find(id, position);
    // A release at a new place counts as a move first, so hovered is up to date when the click is
    // decided below, and the pressed object gets its last drag.
    if (moved.position != position) PointerMove(id, position);
    // PointerMove runs handlers, which may add or remove pointers, so the earlier reference is not
    // used again.
    PointerState& pointer = Find(id, position);
    if (!pointer.down) return;
    if (pointer.dropdownRow >= 0 || pointer.swallowed) {
        Dropdown* open = openDropdown_.Get();
        const int row = pointer.dropdownRow;
        // The captured state is cleared before SelectOption, so code that runs on the choice finds
        // the pointer already up.
        pointer.dropdownRow = -1;
        pointer.swallowed = false;
        pointer.down = false;
        // The release must be on the row the press began on: down on row 2 and up on row 3 selects
        // nothing. A swallowed press has row -1 and never selects.
        if (open && row >= 0 && open->OptionAt(position) == row) open->SelectOption(row);
        return;
    }
    const PointerEvent event = MakeEvent(pointer, position);
    SceneObject* target = pointer.pressed.Get();
    // Decided before OnPointerUp runs, since that handler may move or hide things and change what
    // is hovered.
    const bool overTarget = target && pointer.hovered.Get() == target;
    // The event above was built while down was still true, so it carries the real press position.
    // From here on the handlers see a released pointer.
    pointer.down = false;
    pointer.pressed.Reset();
    Deliver(target, "OnPointerUp", [&](PointerHandler& h) { h.OnPointerUp(event); });
    if (overTarget)
        Deliver(target, "OnPointerClick", [&](PointerHandler& h) { h.OnPointerClick(event); });
}

void UiSystem::PointerLeave(int id) {
    auto it = std::find_if(pointers_.begin(), pointers_.end(),
                           [id](const PointerState& p) { return p.id == id; });
    if (it == pointers_.end()) return;
    // The state is moved out and erased before any handler runs, so a handler finds the pointer
    // already gone and cannot disturb the copy used below.
    const PointerState pointer = std::move(*it);
    pointers_.erase(it);
    const PointerEvent event = MakeEvent(pointer, pointer.position);
    // A press taken by a dropdown has no pressed object, so Deliver does nothing for it.
    if (pointer.down)
        Deliver(pointer.pressed.Get(), "OnPointerUp",
                [&](PointerHandler& h) { h.OnPointerUp(event); });
    Deliver(pointer.hovered.Get(), "OnPointerExit",
            [&](PointerHandler& h) { h.OnPointerExit(event); });
}

// The object is addressed directly, without a search by position, so one that lies under another
// widget is clicked too. No pointer state changes, and no down or up is sent.
bool UiSystem::Click(SceneObject& object) {
    if (!object.ActiveInHierarchy() || !HasHandler(object)) return false;
    const Vector2 centre = UiRect::AreaOf(object).Center();
    const PointerEvent event{PointerEvent::kDirectPointer, centre, centre, {}};
    Deliver(&object, "OnPointerClick", [&](PointerHandler& h) { h.OnPointerClick(event); });
    return true;
}

// --- queries -----------------------------------------------------------------------------

SceneObject* UiSystem::WidgetAt(Vector2 position) const {
    const std::vector<Canvas*> canvases = Canvases();
    for (size_t i = canvases.size(); i-- > 0;) {
        if (SceneObject* hit = TopmostIn(canvases[i]->GetObject(), position)) return hit;
    }
    return nullptr;
}

// Lets a label on a button pass its press to the button. Only the topmost widget is followed: when
// neither it nor a parent has a handler, the result is null, even if a handler lies behind it.
SceneObject* UiSystem::HandlerAt(Vector2 position) const {
    for (SceneObject* o = WidgetAt(position); o; o = o->Parent()) {
        if (HasHandler(*o)) return o;
    }
    return nullptr;
}

UiSystem::DrawPlace UiSystem::PlaceOf(const SceneObject& object,
                                      const std::vector<Canvas*>& canvases) {
    DrawPlace place;
    if (!object.ActiveInHierarchy()) return place;
    // Up from the object to the first live canvas: nested canvases are part of their parent's
    // tree and are never in the list, so the first one found is the tree's root.
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        const Canvas* canvas = o->GetComponent<Canvas>();
        const auto found = std::find(canvases.begin(), canvases.end(), canvas);
        if (canvas && found != canvases.end()) {
            place.canvas = static_cast<int>(found - canvases.begin());
            // Indices were gathered from the object upwards. For child 0 of the canvas's child 2
            // they are 0, 2, and reversed {2, 0}. Compared from the front, {2} comes before {2,
            // 0}, which comes before {3}: a parent lies under its children, and they lie under its
            // next sibling.
            std::reverse(place.path.begin(), place.path.end());
            return place;
        }
        const SceneObject* parent = o->Parent();
        if (!parent) break;
        const auto& siblings = parent->GetTransform().Children();
        const auto self = std::find(siblings.begin(), siblings.end(), &o->GetTransform());
        place.path.push_back(static_cast<size_t>(self - siblings.begin()));
    }
    // A fresh place drops the indices gathered so far, so all objects that are not drawn compare
    // equal.
    return {};
}

SceneObject* UiSystem::TopmostOf(const std::vector<SceneObject*>& objects) const {
    const std::vector<Canvas*> canvases = Canvases();
    SceneObject* topmost = objects.front();
    DrawPlace highest = PlaceOf(*topmost, canvases);
    for (size_t i = 1; i < objects.size(); ++i) {
        DrawPlace place = PlaceOf(*objects[i], canvases);
        // Equal places keep the earlier object, which is why the first one wins when none is
        // drawn.
        if (place.canvas < 0 || place <= highest) continue;
        highest = std::move(place);
        topmost = objects[i];
    }
    return topmost;
}

SceneObject* UiSystem::TopmostShade() const {
    std::vector<SceneObject*> shown;
    for (const Weak<Panel>& w : panels_) {
        const Panel* panel = w.Get();
        if (panel && panel->shade && IsLive(*panel) && panel->color.a > 0.0f)
            shown.push_back(&panel->GetObject());
    }
    if (shown.empty()) return nullptr;
    SceneObject* topmost = TopmostOf(shown);
    // A shade on no live canvas is not drawn and covers nothing.
    return PlaceOf(*topmost, Canvases()).canvas < 0 ? nullptr : topmost;
}

bool UiSystem::IsUnderShade(const SceneObject& widget) const {
    const SceneObject* shade = TopmostShade();
    if (!shade || shade == &widget) return false;
    const std::vector<Canvas*> canvases = Canvases();
    // Widgets inside the shade's own tree are not covered: with the shade at {2}, its child at {2,
    // 0} is later, while a widget at {1, 5} on the same canvas is under it.
    return PlaceOf(widget, canvases) < PlaceOf(*shade, canvases);
}

std::vector<Canvas*> UiSystem::Canvases() const {
    std::vector<Canvas*> live;
    for (const Weak<Canvas>& w : canvases_) {
        Canvas* c = w.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        // A canvas inside another is part of that one's tree.
        const SceneObject* parent = c->GetObject().Parent();
        if (parent && parent->GetComponentInParent<Canvas>()) continue;
        live.push_back(c);
    }
    // A stable sort keeps canvases of equal sortingOrder in the order they were added, so the
    // later one is on top. PlaceOf uses the index in this list as the canvas's height.
    std::stable_sort(live.begin(), live.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    return live;
}

// --- registration ------------------------------------------------------------------------

void UiSystem::Add(Canvas& canvas) {
    AddOnce(canvases_, canvas);
}

void UiSystem::Remove(Canvas& canvas) {
    RemoveFrom(canvases_, canvas);
}

// These are plain pointers and nothing here notices a destroyed joystick, so each must be removed
// before it goes.
void UiSystem::Add(Joystick& joystick) {
    if (std::find(joysticks_.begin(), joysticks_.end(), &joystick) == joysticks_.end())
        joysticks_.push_back(&joystick);
}

void UiSystem::Remove(Joystick& joystick) {
    std::erase(joysticks_, &joystick);
}

void UiSystem::Add(Panel& panel) {
    AddOnce(panels_, panel);
}

void UiSystem::Remove(Panel& panel) {
    RemoveFrom(panels_, panel);
}

void UiSystem::SetOpenDropdown(Dropdown* dropdown) {
    Dropdown* before = openDropdown_.Get();
    // The new dropdown is recorded before the old one is hidden. Passing the one already open
    // leaves it open, and null closes whichever is open.
    openDropdown_.Reset(dropdown);
    if (before && before != dropdown) before->Hide();
}

}  // namespace sb
