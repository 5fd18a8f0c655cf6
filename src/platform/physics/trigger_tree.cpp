/*
 * Finds which kept-apart triggers overlap which colliders and reports the changes to contacts_.
 * Enter lists a collider by layer and gives a kept-apart one its proxy in tree_. UpdatePairs, run
 * before a step, lets colliders on the layers concerned search that tree and compares the outcome
 * with touching_, the pairs of the last look in key order. After the step, Refit stretches the
 * boxes over the bodies' moves for later queries. Pairs hold bare record pointers, so Leave must
 * run before a record goes.
 */
#include "platform/physics/trigger_tree.h"

#include <box2d/b2_collision.h>

#include <algorithm>

#include "platform/physics/contact_manager.h"
#include "platform/physics/physics_settings.h"

namespace sb {

namespace {

uint32_t Bit(int layer) {
    return 1u << layer;
}

bool SamePose(const b2Transform& x, const b2Transform& y) {
    return x.p.x == y.p.x && x.p.y == y.p.y && x.q.s == y.q.s && x.q.c == y.q.c;
}

/// Whether Box2D's tree keeps a proxy whose box is `fat` where it is when asked to move it to
/// `box` (b2DynamicTree::MoveProxy's own test, made here on a copy of the tree's box so that
/// the common case reads no tree node): the box still holds it and is not too large for it.
bool StaysPut(const b2AABB& fat, const b2AABB& box, b2Vec2 displacement) {
    if (!fat.Contains(box)) return false;
    const b2Vec2 r(b2_aabbExtension, b2_aabbExtension);
    b2AABB moved;
    moved.lowerBound = box.lowerBound - r;
    moved.upperBound = box.upperBound + r;
    // The margin grows only on the side the box is heading for: a displacement of (1, 0) pushes
    // the upper x out by b2_aabbMultiplier and leaves the lower x alone.
    const b2Vec2 d = b2_aabbMultiplier * displacement;
    if (d.x < 0.0f) {
        moved.lowerBound.x += d.x;
    } else {
        moved.upperBound.x += d.x;
    }
    if (d.y < 0.0f) {
        moved.lowerBound.y += d.y;
    } else {
        moved.upperBound.y += d.y;
    }
    b2AABB huge;
    // With no displacement and an extension of e, `huge` reaches 5e past the box on each side: e
    // from `moved` and 4e from here. A fat box reaching further, say after a fast move, is
    // refitted although it still holds the box.
    huge.lowerBound = moved.lowerBound - 4.0f * r;
    huge.upperBound = moved.upperBound + 4.0f * r;
    return huge.Contains(fat);
}

b2AABB BoxAt(const ColliderRecord& r, const b2Transform& pose) {
    b2AABB box;
    r.Shape().ComputeAABB(&box, pose, 0);
    return box;
}

}  // namespace

bool TriggerTree::KeepsApart(bool trigger, int layer) const {
    return trigger && settings_.KeepsApart(layer);
}

// --- membership --------------------------------------------------------------------------

void TriggerTree::Enter(ColliderRecord& r) {
    List(r);
    if (!r.apart) return;
    const b2AABB box = BoxAt(r, r.Transform());
    // `tight` is the shape's box at one pose, while `box` may later span a whole step's move; on
    // entry there is no move, so they are equal.
    r.apart->box = r.apart->tight = box;
    r.apart->fitted = r.Transform();
    r.apart->proxy = tree_.CreateProxy(box, &r);
    r.apart->fat = tree_.GetFatAABB(r.apart->proxy);
    Link(r);
    if (apartCount_[r.layer]++ == 0) apartLayers_ |= Bit(r.layer);
}

void TriggerTree::Leave(ColliderRecord& r) {
    // Ending the pairs comes first: touching_ still points at this record, and the exit reports
    // need it intact.
    EndPairsWith(r);
    Unlist(r, r.layer);
    if (!r.apart) return;
    tree_.DestroyProxy(r.apart->proxy);
    r.apart->proxy = -1;
    Unlink(r);
    if (--apartCount_[r.layer] == 0) apartLayers_ &= ~Bit(r.layer);
}

void TriggerTree::Relayer(ColliderRecord& r, int oldLayer) {
    // One tree serves all layers, so the proxy stays. Touching pairs stay too, until the next
    // UpdatePairs ends those whose layers no longer meet.
    Unlist(r, oldLayer);
    List(r);
    if (!r.apart) return;
    if (--apartCount_[oldLayer] == 0) apartLayers_ &= ~Bit(oldLayer);
    if (apartCount_[r.layer]++ == 0) apartLayers_ |= Bit(r.layer);
}

/// A kept-apart trigger on a body joins the body's own list, which the write-back walks.
void TriggerTree::Link(ColliderRecord& r) {
    if (!r.owner) return;
    r.apart->next = r.owner->apartTriggers;
    r.owner->apartTriggers = r.apart.get();
}

void TriggerTree::Unlink(ColliderRecord& r) {
    if (!r.owner) return;
    // `at` points at the link that leads to the trigger, so the head needs no case of its own. The
    // trigger must be on this list, as the walk has no test for its end.
    ApartTrigger** at = &r.owner->apartTriggers;
    while (*at != r.apart.get()) at = &(*at)->next;
    *at = r.apart->next;
    r.apart->next = nullptr;
}

void TriggerTree::List(ColliderRecord& r) {
    std::vector<ColliderRecord*>& list = byLayer_[r.layer];
    r.layerSlot = static_cast<int>(list.size());
    list.push_back(&r);
}

void TriggerTree::Unlist(ColliderRecord& r, int layer) {
    std::vector<ColliderRecord*>& list = byLayer_[layer];
    ColliderRecord* last = list.back();
    // The last entry fills the gap, so removal costs the same at any list length: taking slot 1 of
    // 4 moves slot 3's record to 1. If `r` is itself the last, it is written onto itself, which is
    // why its slot is cleared only at the end.
    list[static_cast<size_t>(r.layerSlot)] = last;
    last->layerSlot = r.layerSlot;
    list.pop_back();
    r.layerSlot = -1;
}

// --- boxes -------------------------------------------------------------------------------

void TriggerTree::FitTo(ApartTrigger& t, const b2Transform& pose, const b2AABB& tight,
                        const b2AABB& box, b2Vec2 displacement) {
    t.tight = tight;
    t.box = box;
    t.fitted = pose;
    // The fat box is copied again only when the tree may have changed it; a stale copy would make
    // the next StaysPut answer for a box the tree no longer has.
    if (StaysPut(t.fat, box, displacement)) return;
    tree_.MoveProxy(t.proxy, box, displacement);
    t.fat = tree_.GetFatAABB(t.proxy);
}

/// Box2D boxes a fixture placed by code exactly where it now is.
void TriggerTree::Fit(ColliderRecord& r) {
    if (!r.apart || SamePose(r.Transform(), r.apart->fitted)) return;
    const b2AABB box = BoxAt(r, r.Transform());
    FitTo(*r.apart, r.Transform(), box, box, b2Vec2_zero);
}

void TriggerTree::Placed(const BodyRecord& b) {
    for (ColliderRecord* r : b.colliders) Fit(*r);
}

/// A body's fixtures get their box over the step's move: from where the step started to where
/// it ended, for every body the step moved.
void TriggerTree::Refit(ApartTrigger& t, const b2Body& body) {
    const b2Transform& now = body.GetTransform();
    // An awake body is refitted even when its pose is unchanged, so that a box stretched by the
    // previous step shrinks back to the shape.
    const bool moving = body.IsAwake() && body.GetType() != b2_staticBody;
    if (!moving && SamePose(now, t.fitted)) return;
    // The sweep starts from the last end pose's box, not from the last swept one, or boxes would
    // keep growing. A box going from x 0..1 to 3..4 sweeps 0..4 with displacement 3; at rest in
    // the next step it is 3..4 again.
    const b2AABB before = t.tight;
    b2AABB after;
    t.Shape().ComputeAABB(&after, now, 0);
    b2AABB swept;
    swept.Combine(before, after);
    FitTo(t, now, after, swept, after.GetCenter() - before.GetCenter());
}

// --- pairs -------------------------------------------------------------------------------

/// As Box2D orders a contact's sides: a polygon before a circle, otherwise (where Box2D goes by
/// its tree's proxy numbers) the collider that entered the world first.
TriggerTree::Pair TriggerTree::Ordered(ColliderRecord& x, ColliderRecord& y) {
    // The outcome does not depend on which collider is passed first, so a pair found from both
    // sides gets one key.
    const b2Shape::Type tx = x.Shape().GetType();
    const b2Shape::Type ty = y.Shape().GetType();
    if (tx != ty) return tx == b2Shape::e_polygon ? Pair{&x, &y} : Pair{&y, &x};
    return x.id < y.id ? Pair{&x, &y} : Pair{&y, &x};
}

bool TriggerTree::Meets(const Pair& p) const {
    const b2Body* x = p.a->Body();
    const b2Body* y = p.b->Body();
    // Two bodiless colliders both give null, which is no shared body; they fail the dynamic test
    // below instead.
    if (x && x == y) return false;
    const bool dynamic =
        (x && x->GetType() == b2_dynamicBody) || (y && y->GetType() == b2_dynamicBody);
    return dynamic && settings_.Collides(p.a->layer, p.b->layer);
}

bool TriggerTree::Active(const ColliderRecord& r) {
    const b2Body* body = r.Body();
    return body && body->IsAwake() && body->GetType() != b2_staticBody;
}

bool TriggerTree::Overlap(const Pair& p) {
    return b2TestOverlap(&p.a->Shape(), 0, &p.b->Shape(), 0, p.a->Transform(), p.b->Transform());
}

bool TriggerTree::WasTouching(const Pair& p) const {
    const uint64_t key = p.Key();
    // The binary search relies on touching_ being sorted by key.
    const auto at = std::lower_bound(touching_.begin(), touching_.end(), key,
                                     [](const Pair& q, uint64_t k) { return q.Key() < k; });
    return at != touching_.end() && at->Key() == key;
}

void TriggerTree::LookAround(ColliderRecord& r, std::vector<Pair>& found) const {
    // The tree answers by fat boxes, so these are only candidates; UpdatePairs tests layers,
    // bodies and shapes. A searcher that is itself kept apart also meets its own proxy, hence the
    // check.
    Query(BoxAt(r, r.Transform()), [&](ColliderRecord& near) {
        if (&near != &r) found.push_back(Ordered(r, near));
    });
}

void TriggerTree::UpdatePairs() {
    if (apartLayers_ == 0 && touching_.empty()) return;
    std::vector<Pair>& kept = kept_;
    std::vector<Pair>& ended = ended_;
    std::vector<Pair>& found = found_;
    std::vector<Pair>& begun = begun_;
    kept.clear();
    ended.clear();
    found.clear();
    begun.clear();
    for (const Pair& p : touching_) {
        const bool looked = Active(*p.a) || Active(*p.b);
        // Layers and body types are tested even for a resting pair; only the shape test waits
        // until a side is active.
        const bool stays = Meets(p) && (!looked || Overlap(p));
        (stays ? kept : ended).push_back(p);
    }
    uint32_t lookers = 0;
    for (int layer = 0; layer < Layers::kCount; ++layer) {
        // The search runs from the other side: if kept-apart triggers sit only on a layer whose
        // mask has bits 1 and 4, the colliders of layers 1 and 4 look for them.
        if (apartLayers_ & Bit(layer)) lookers |= settings_.MaskOf(layer);
    }
    for (int layer = 0; layer < Layers::kCount; ++layer) {
        if ((lookers & Bit(layer)) == 0) continue;
        for (ColliderRecord* r : byLayer_[layer]) LookAround(*r, found);
    }
    const auto byKey = [](const Pair& x, const Pair& y) { return x.Key() < y.Key(); };
    std::sort(found.begin(), found.end(), byKey);
    for (size_t i = 0; i < found.size(); ++i) {
        const Pair& p = found[i];
        // Two kept-apart triggers that look for each other are found twice; sorting has put the
        // copies side by side.
        if (i > 0 && found[i - 1].Key() == p.Key()) continue;
        // touching_ still holds the previous look's pairs here, so `begun` shares none with `kept`
        // or `ended`.
        if (WasTouching(p)) continue;
        if (Meets(p) && (Active(*p.a) || Active(*p.b)) && Overlap(p)) begun.push_back(p);
    }
    Count(ended, -1);
    Count(begun, 1);
    touching_.clear();
    // `kept` has the order of touching_ and `begun` that of the sorted `found`, so a merge is
    // enough to keep touching_ in key order.
    std::merge(kept.begin(), kept.end(), begun.begin(), begun.end(), std::back_inserter(touching_),
               byKey);
    Report(ended, begun);
}

void TriggerTree::EndPairsWith(const ColliderRecord& r) {
    // The per-collider count spares a scan of touching_ for colliders in no pair, so Count must
    // match every change to that list.
    if (r.apartTouches == 0) return;
    std::vector<Pair> ended;
    std::erase_if(touching_, [&](const Pair& p) {
        if (p.a != &r && p.b != &r) return false;
        ended.push_back(p);
        return true;
    });
    Count(ended, -1);
    Report(ended, {});
}

void TriggerTree::EndPairsOf(const BodyRecord& b) {
    for (const ColliderRecord* r : b.colliders) EndPairsWith(*r);
}

void TriggerTree::Count(const std::vector<Pair>& pairs, int change) {
    for (const Pair& p : pairs) {
        p.a->apartTouches += change;
        p.b->apartTouches += change;
    }
}

/// Both lists are in key order; the reports go out merged in that order.
void TriggerTree::Report(const std::vector<Pair>& ended, const std::vector<Pair>& begun) {
    size_t e = 0;
    size_t b = 0;
    while (e < ended.size() || b < begun.size()) {
        // With exits 3 and 9 and entry 5, the order is exit 3, entry 5, exit 9: 9 is not below 5,
        // and it goes out once `begun` is used up.
        const bool end = b == begun.size() || (e < ended.size() && ended[e].Key() < begun[b].Key());
        const Pair& p = end ? ended[e++] : begun[b++];
        contacts_.RecordTrigger(*p.a, *p.b, !end);
    }
}

}  // namespace sb
