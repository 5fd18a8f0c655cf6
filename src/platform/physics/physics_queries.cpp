/*
 * Answers ray casts and overlap tests over the collider records, whether a record lives in Box2D's
 * world or in the separate trigger tree. Overlap queries gather candidates by bounding box, filter
 * them by layer and trigger state, test the exact shape where needed and sort by record id. Ray
 * casts feed one RayWalk from up to two trees in turn, the second searching only what the first
 * left of the ray. Input that is not finite gives an empty result in the ray casts and in the
 * point, circle and box overlaps.
 */
#include "platform/physics/physics_queries.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <limits>

#include "platform/core/layers.h"
#include "platform/physics/box2d_math.h"
#include "platform/physics/physics_settings.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/static_ray_trees.h"

namespace sb {

namespace {

// Lower limit for the half sides of an OverlapBox shape, so that a box without width or height
// still makes a valid polygon: a width of 0 is tested as 0.005.
constexpr float kMinHalfExtent = 0.0025f;

b2AABB ToAabb(const Bounds2D& b) {
    b2AABB box;
    box.lowerBound = {b.min.x, b.min.y};
    box.upperBound = {b.max.x, b.max.y};
    return box;
}

// Sorting by id also brings repeated pointers to one record next to each other, which std::unique
// needs in order to drop them.
std::vector<Collider2D*> InEntryOrder(std::vector<const ColliderRecord*>& found) {
    std::sort(found.begin(), found.end(),
              [](const ColliderRecord* x, const ColliderRecord* y) { return x->id < y->id; });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<Collider2D*> out;
    out.reserve(found.size());
    for (const ColliderRecord* r : found) out.push_back(r->component);
    return out;
}

// The query shape is already in world coordinates, hence the identity transform. Box2D's test
// counts the shapes' radii, polygon skins included, unlike OverlapsBox below.
bool ShapesOverlap(const ColliderRecord& r, const b2Shape& shape) {
    b2Transform identity;
    identity.SetIdentity();
    return b2TestOverlap(&r.Shape(), 0, &shape, 0, r.Transform(), identity);
}

/// One walk along a ray, through Box2D's broad phase or the trees of bodiless colliders and
/// then the kept-apart triggers' tree, on what is left of the ray: the nearest accepted
/// collider the ray enters (ties go to the collider that entered first) and, when asked for,
/// the first accepted one in entry order that holds the origin. The walk clips the ray at each
/// hit as Box2D's own ray cast does; colliders the mask turns away cost no shape test.
template <class Accept>
struct RayWalk {
    RayWalk(const b2BroadPhase& tree, Accept accept, b2Vec2 from, bool holders)
        : broadPhase(tree), accepts(accept), origin(from), findHolder(holders) {}

    float RayCastCallback(const b2RayCastInput& input, int32 proxyId) {
        const auto* proxy = static_cast<const b2FixtureProxy*>(broadPhase.GetUserData(proxyId));
        return Visit(*RecordOf(proxy->fixture), input);
    }

    // The return value tells the tree how much of the ray is left: the unchanged maxFraction
    // ignores this collider and a smaller fraction clips the ray there. Zero would end the walk,
    // so once a holder is known the smallest positive normal float is returned instead.
    float Visit(const ColliderRecord& r, const b2RayCastInput& input) {
        if (!accepts(r)) return input.maxFraction;
        // The point test runs only while this record could still win, that is, with no holder yet
        // or with a lower id than the current one.
        if (findHolder && (!holder || r.id < holder->id) && r.TestPoint(origin)) holder = &r;
        // Once the origin is held the ray's hits no longer count: only the fixtures around
        // the origin, which may hold it too, are still looked at.
        if (holder) return std::numeric_limits<float>::min();
        b2RayCastOutput output;
        if (!r.RayCast(&output, input)) return input.maxFraction;
        const float fraction = output.fraction;
        // Tree order is arbitrary, so equal fractions are settled by id: of two colliders hit at
        // 0.5 with ids 7 and 3, number 3 is kept whichever comes first.
        if (!best || fraction < bestFraction || (fraction == bestFraction && r.id < best->id)) {
            best = &r;
            bestPoint = (1.0f - fraction) * input.p1 + fraction * input.p2;
            bestNormal = output.normal;
            bestFraction = fraction;
        }
        return fraction;
    }

    const b2BroadPhase& broadPhase;
    Accept accepts;
    b2Vec2 origin;
    bool findHolder;
    const ColliderRecord* holder = nullptr;
    const ColliderRecord* best = nullptr;
    b2Vec2 bestPoint{0.0f, 0.0f};
    b2Vec2 bestNormal{0.0f, 0.0f};
    // Starts at the full ray, so that Raycast can pass it on as the second walk's limit even when
    // the first walk hit nothing.
    float bestFraction = 1.0f;
};

}  // namespace

// The fraction is relative to the length of the ray that was cast, so 0.25 of a ray of length 8
// gives a distance of 2. The rigidbody stays null for a collider without an owner.
RaycastHit2D PhysicsQueries::HitAt(const ColliderRecord& r, b2Vec2 point, b2Vec2 normal,
                                   float fraction, float length) {
    RaycastHit2D hit;
    hit.collider = r.component;
    hit.object = &r.component->GetObject();
    hit.rigidbody = r.owner ? r.owner->component : nullptr;
    hit.point = FromB2(point);
    hit.normal = FromB2(normal);
    hit.fraction = fraction;
    hit.distance = fraction * length;
    return hit;
}

RaycastHit2D PhysicsQueries::Raycast(Vector2 origin, Vector2 direction, float distance,
                                     LayerMask mask) const {
    // An infinite distance becomes the maximum here. NaN passes through and is then turned away by
    // the negated comparison below.
    const float length = std::min(distance, PhysicsWorld::kMaxRayDistance);
    const Vector2 unit = direction.Normalized();
    if (!(length > 1e-6f) || unit == Vector2{} || !IsFinite(unit) || !IsFinite(origin)) return {};
    // This layer is dropped even if the caller's mask asks for it.
    mask = mask.Without(Layers::kIgnoreRaycast);
    const b2BroadPhase& tree = world_.GetContactManager().m_broadPhase;
    RayWalk walk(
        tree, [&](const ColliderRecord& r) { return Accepts(r, mask, settings_.hitTriggers); },
        ToB2(origin), settings_.startInColliders);
    b2RayCastInput input;
    input.p1 = ToB2(origin);
    input.p2 = ToB2(origin + unit * length);
    input.maxFraction = 1.0f;
    const auto visit = [&walk](const ColliderRecord& r, const b2RayCastInput& part) {
        return walk.Visit(r, part);
    };
    // The ray trees are used only if they can cover the mask; otherwise the ray goes through
    // Box2D's broad phase. Both routes end in RayWalk::Visit, so the same rules pick the hit.
    if (rayTrees_.Cover(mask.bits)) {
        rayTrees_.RayCast(input, mask.bits, visit);
    } else {
        tree.RayCast(&walk, input);
    }
    if (settings_.hitTriggers && (mask.bits & triggers_.ApartLayerBits())) {
        // Kept-apart triggers are not in Box2D's world and need a walk of their own, limited to
        // where they could still win. After a hit at 0.4 only the first 0.4 of the ray is
        // searched; with a holder, only the surroundings of the origin.
        input.maxFraction = walk.holder ? std::numeric_limits<float>::min() : walk.bestFraction;
        triggers_.RayCast(input, visit);
    }
    // A collider that holds the origin beats any hit further along, with distance 0 and a normal
    // pointing back against the ray.
    if (walk.holder) return HitAt(*walk.holder, ToB2(origin), ToB2(-unit), 0.0f, length);
    if (!walk.best) return {};
    return HitAt(*walk.best, walk.bestPoint, walk.bestNormal, walk.bestFraction, length);
}

// The layer and trigger check runs before the shape test, which costs more. Passing 0 as the
// layers skips the kept-apart triggers altogether when the settings leave triggers out.
template <class Test>
std::vector<Collider2D*> PhysicsQueries::Overlapping(const Bounds2D& area, LayerMask mask,
                                                     Test&& test) const {
    std::vector<const ColliderRecord*> found;
    ForEachInBox(
        ToAabb(area),
        [&](const ColliderRecord& r) {
            if (Accepts(r, mask, settings_.hitTriggers) && test(r)) found.push_back(&r);
        },
        settings_.hitTriggers ? mask.bits : 0u);
    return InEntryOrder(found);
}

std::vector<Collider2D*> PhysicsQueries::OverlapPoint(Vector2 point, LayerMask mask) const {
    if (!IsFinite(point)) return {};
    return Overlapping(Bounds2D{point, point}, mask,
                       [point](const ColliderRecord& r) { return r.TestPoint(ToB2(point)); });
}

std::vector<Collider2D*> PhysicsQueries::OverlapCircle(Vector2 centre, float radius,
                                                       LayerMask mask) const {
    if (!IsFinite(centre) || !IsFinite(radius)) return {};
    b2CircleShape circle;
    circle.m_p = ToB2(centre);
    // A negative radius counts as 0, which makes the circle a point.
    circle.m_radius = std::max(radius, 0.0f);
    const Vector2 reach{circle.m_radius, circle.m_radius};
    return Overlapping(Bounds2D{centre - reach, centre + reach}, mask,
                       [&circle](const ColliderRecord& r) { return ShapesOverlap(r, circle); });
}

std::vector<Collider2D*> PhysicsQueries::OverlapBox(const Bounds2D& box, LayerMask mask) const {
    if (box.IsEmpty() || !IsFinite(box.min) || !IsFinite(box.max)) return {};
    b2PolygonShape shape;
    const Vector2 half = box.Size() * 0.5f;
    shape.SetAsBox(std::max(half.x, kMinHalfExtent), std::max(half.y, kMinHalfExtent),
                   ToB2(box.Centre()), 0.0f);
    return Overlapping(box, mask,
                       [&shape](const ColliderRecord& r) { return ShapesOverlap(r, shape); });
}

// Compares bounding boxes only, never exact shapes, and appends to `out` without clearing it.
// Box2D's tree reports its enlarged boxes, so each candidate's own box is checked again. Triggers
// follow the parameter here, not the settings.
void PhysicsQueries::QueryBounds(const Bounds2D& box, LayerMask mask, bool includeTriggers,
                                 std::vector<Collider2D*>& out) const {
    const b2AABB area = ToAabb(box);
    std::vector<const ColliderRecord*> found;
    ForEachInBox(
        area,
        [&](const ColliderRecord& r) {
            if (Accepts(r, mask, includeTriggers) && b2TestOverlap(r.Aabb(), area))
                found.push_back(&r);
        },
        includeTriggers ? mask.bits : 0u);
    // Tree order depends on history; entry order keeps callers deterministic.
    std::sort(found.begin(), found.end(),
              [](const ColliderRecord* x, const ColliderRecord* y) { return x->id < y->id; });
    for (const ColliderRecord* r : found) out.push_back(r->component);
}

RaycastHit2D PhysicsQueries::RaycastCollider(const ColliderRecord& r, Vector2 from,
                                             Vector2 to) const {
    if (from == to || !IsFinite(from) || !IsFinite(to)) return {};
    b2RayCastInput input;
    input.p1 = ToB2(from);
    input.p2 = ToB2(to);
    input.maxFraction = 1.0f;
    b2RayCastOutput output;
    if (!r.RayCast(&output, input)) return {};
    const b2Vec2 point = input.p1 + output.fraction * (input.p2 - input.p1);
    return HitAt(r, point, output.normal, output.fraction, (to - from).Magnitude());
}

bool PhysicsQueries::OverlapsBox(const ColliderRecord& r, const Bounds2D& box) {
    constexpr float kHair = 1e-4f;  // shapes that only touch do not overlap
    // Every side is pulled in by the hair, so a collider ending exactly on the box's edge is still
    // 0.0001 away and does not count. A box no more than 0.0002 wide or high has nothing left and
    // overlaps nothing.
    const Vector2 half = box.Size() * 0.5f - Vector2{kHair, kHair};
    if (!(half.x > 0.0f) || !(half.y > 0.0f) || !IsFinite(box.Centre())) return false;
    b2PolygonShape area;
    area.SetAsBox(half.x, half.y, ToB2(box.Centre()), 0.0f);
    // Core shapes without Box2D's collision skin: a circle is its centre plus its radius, a
    // box exactly its size.
    const b2Shape& shape = r.Shape();
    b2DistanceInput input;
    input.proxyA.Set(&shape, 0);
    input.proxyB.Set(&area, 0);
    input.transformA = r.Transform();
    input.transformB.SetIdentity();
    input.useRadii = false;
    b2SimplexCache cache;
    // An empty cache makes b2Distance start afresh; the count must be set before the call, which
    // reads it.
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);
    // With radii left out, a circle is measured from its centre, so its radius is added back here:
    // radius 0.5 with the centre 0.4 from the box overlaps.
    const float reach = shape.GetType() == b2Shape::e_circle ? shape.m_radius : 0.0f;
    return output.distance < reach + kHair * 0.01f;
}

Bounds2D PhysicsQueries::BoundsOf(const ColliderRecord& r) {
    const b2Shape& shape = r.Shape();
    b2AABB box;
    shape.ComputeAABB(&box, r.Transform(), 0);
    // Polygons carry a thin collision skin; the collider's own extent is without it.
    const float skin = shape.GetType() == b2Shape::e_polygon ? shape.m_radius : 0.0f;
    return {FromB2(box.lowerBound) + Vector2{skin, skin},
            FromB2(box.upperBound) - Vector2{skin, skin}};
}

}  // namespace sb
