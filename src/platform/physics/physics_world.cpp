/*
 * Runs each physics step in a fixed order and passes queries, layer switches and the comings and
 * goings of components to the parts held in Impl. A step carries component edits into Box2D,
 * advances it, writes poses back and only then delivers contacts. A component's `record_` decides
 * whether it counts as in the world: calls about a collider without one return an empty answer.
 * Colliders that leave together with their body are remembered weakly, and PhysicsStep lets those
 * still live back in before it steps. Watchers are told of colliders entering and leaving, with
 * bounds measured while the record exists.
 */
#include "platform/physics/physics_world.h"

#include <box2d/b2_world.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/weak.h"
#include "platform/physics/body_sync.h"
#include "platform/physics/box2d_math.h"
#include "platform/physics/box2d_timing.h"
#include "platform/physics/contact_manager.h"
#include "platform/physics/physics_queries.h"
#include "platform/physics/physics_settings.h"
#include "platform/physics/static_ray_trees.h"
#include "platform/physics/trigger_tree.h"

namespace sb {

namespace {

// A layer number indexes the matrix and is a shift count in its masks, so a negative one or
// Layers::kCount itself must be stopped before either use.
bool IsLayer(int layer) {
    return layer >= 0 && layer < Layers::kCount;
}

}  // namespace

struct PhysicsWorld::Impl {
    explicit Impl(Engine& owner)
        : engine(owner),
          world(b2Vec2(0.0f, 0.0f)),
          contacts(settings),
          triggers(settings, contacts),
          queries(world, settings, triggers, rayTrees),
          sync(world, contacts, triggers, rayTrees, queries) {
        // The parts above were built while the settings still held their defaults; the file's
        // values arrive here, before any step or query can run.
        settings.Load(engine.AssetsFolder() / "physics.json", engine.GetLayers());
        world.SetContactListener(&contacts);
        world.SetContactFilter(&contacts);
        // Box2D is handed this value once, so it has to come after Load or the file's
        // `continuousCollision` would have no effect.
        world.SetContinuousPhysics(settings.continuousCollision);
    }

    void Step(float dt) {
        // Written as a negation so that NaN is turned away along with zero and negative times; `dt
        // <= 0` would let NaN through. The profile then still shows the step before.
        if (!(dt > 0.0f)) return;
        // Timed only while the engine keeps a profile (--profile, benchmarks).
        const bool timed = engine.Profile() != nullptr;
        StepClock clock(timed);
        sync.SyncColliders();
        sync.SyncBodies(dt);
        triggers.UpdatePairs();
        // This lap covers all three calls above, so the time spent on the kept-apart triggers
        // counts as sync time, not as Box2D's.
        profile.syncMs = clock.Lap();
        {
            // The braces end this object's scope as soon as Box2D's step returns.
            const Box2dTiming box2dTiming(timed);
            world.Step(dt, settings.velocityIterations, settings.positionIterations);
        }
        profile.box2dMs = clock.Lap();
        // Poses go back before contacts are delivered, so a callback that reads a Transform sees
        // where this step left the object.
        sync.WriteBack();
        profile.writeBackMs = clock.Lap();
        // Box2D locks its world during Step and forbids making or destroying bodies and fixtures
        // then. Delivery after it leaves callbacks free to add and remove components.
        contacts.DeliverPending();
        profile.contactsMs = clock.Lap();
        profile.totalMs = clock.Total();
        const b2Profile& box2d = world.GetProfile();
        // These four are portions of `box2dMs`, not further time, so adding them to the laps would
        // count them twice.
        profile.collideMs = box2d.collide;
        profile.solveMs = box2d.solve;
        profile.solveToiMs = box2d.solveTOI;
        profile.broadphaseMs = box2d.broadphase;
        // Box2D also counts pairs whose bounding boxes overlap without the shapes touching, while
        // the kept-apart triggers add only touching pairs: 12 and 3 give 15. The counts are read
        // after delivery, so they include what callbacks changed.
        profile.contacts = static_cast<size_t>(world.GetContactCount()) + triggers.TouchingCount();
        profile.bodies = sync.Bodies().Size();
        profile.colliders = sync.Colliders().Size();
        if (timed) stepTimes.Add(profile);
    }

    Engine& engine;
    // Members are built in this order and destroyed in reverse. Each part must stay below those
    // its constructor takes, and `world` must outlive the parts that work on it.
    PhysicsSettings settings;
    b2World world;
    ContactManager contacts;
    TriggerTree triggers;
    StaticRayTrees rayTrees;
    PhysicsQueries queries;
    BodySync sync;
    PhysicsProfile profile;
    PhysicsStepTimes stepTimes;
    // Colliders that left the world with their bodies since the last step.
    std::vector<Weak<Collider2D>> leftWithBody;
};

PhysicsWorld::PhysicsWorld(Engine& engine)
    : EngineService(engine, ServiceRank::kPhysics), impl_(std::make_unique<Impl>(engine)) {}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave first; any still here must not point at freed records.
    impl_->sync.Colliders().ForEach([](ColliderRecord& r) { r.component->record_ = nullptr; });
    impl_->sync.Bodies().ForEach([](BodyRecord& b) { b.component->record_ = nullptr; });
}

// --- layers ------------------------------------------------------------------------------

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!IsLayer(layerA) || !IsLayer(layerB)) {
        Log::Warning("IgnoreLayerCollision: layer out of range (" + std::to_string(layerA) + ", " +
                     std::to_string(layerB) + ")");
        return;
    }
    // Nothing is refiltered when the pair is already as asked: ignoring an ignored pair compares
    // false with false and returns.
    if (impl_->settings.Collides(layerA, layerB) == !ignore) return;
    impl_->settings.SetCollides(layerA, layerB, !ignore);
    // Contacts between the two layers are filtered again at the next step.
    impl_->sync.Colliders().ForEach([&](ColliderRecord& r) {
        if (r.layer == layerA || r.layer == layerB) impl_->sync.Refilter(r);
    });
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    // A layer out of range reads as not ignored, with no warning, unlike the setter.
    if (!IsLayer(layerA) || !IsLayer(layerB)) return false;
    return !impl_->settings.Collides(layerA, layerB);
}

LayerMask PhysicsWorld::CollisionMask(int layer) const {
    return IsLayer(layer) ? LayerMask(impl_->settings.MaskOf(layer)) : LayerMask::None();
}

// --- queries -----------------------------------------------------------------------------

RaycastHit2D PhysicsWorld::Raycast(Vector2 origin, Vector2 direction, float distance,
                                   LayerMask mask) const {
    return impl_->queries.Raycast(origin, direction, distance, mask);
}

std::vector<Collider2D*> PhysicsWorld::OverlapPoint(Vector2 point, LayerMask mask) const {
    return impl_->queries.OverlapPoint(point, mask);
}

std::vector<Collider2D*> PhysicsWorld::OverlapCircle(Vector2 centre, float radius,
                                                     LayerMask mask) const {
    return impl_->queries.OverlapCircle(centre, radius, mask);
}

std::vector<Collider2D*> PhysicsWorld::OverlapBox(const Bounds2D& box, LayerMask mask) const {
    return impl_->queries.OverlapBox(box, mask);
}

bool PhysicsWorld::QueriesHitTriggers() const {
    return impl_->settings.hitTriggers;
}
void PhysicsWorld::SetQueriesHitTriggers(bool hit) {
    impl_->settings.hitTriggers = hit;
}
bool PhysicsWorld::QueriesStartInColliders() const {
    return impl_->settings.startInColliders;
}
void PhysicsWorld::SetQueriesStartInColliders(bool start) {
    impl_->settings.startInColliders = start;
}

void PhysicsWorld::QueryBounds(const Bounds2D& box, LayerMask mask, bool includeTriggers,
                               std::vector<Collider2D*>& out) const {
    impl_->queries.QueryBounds(box, mask, includeTriggers, out);
}

RaycastHit2D PhysicsWorld::RaycastCollider(const Collider2D& collider, Vector2 from,
                                           Vector2 to) const {
    // A default hit has a null collider and so reads false.
    if (!collider.record_) return {};
    return impl_->queries.RaycastCollider(*collider.record_, from, to);
}

bool PhysicsWorld::OverlapsBox(const Collider2D& collider, const Bounds2D& box) const {
    return collider.record_ && PhysicsQueries::OverlapsBox(*collider.record_, box);
}

Bounds2D PhysicsWorld::BoundsOf(const Collider2D& collider) const {
    // Outside the world the answer is an inverted box, (0, 0) to (-1, -1), which no real
    // collider's bounds can equal.
    if (!collider.record_) return {{0.0f, 0.0f}, {-1.0f, -1.0f}};
    return PhysicsQueries::BoundsOf(*collider.record_);
}

bool PhysicsWorld::OverlapPoint(const Collider2D& collider, Vector2 point) const {
    return collider.record_ && collider.record_->TestPoint(ToB2(point));
}

std::vector<Collider2D*> PhysicsWorld::Colliders() const {
    std::vector<Collider2D*> all;
    // Size leaves out the holes of removed records, so it is exactly the number of pointers pushed
    // below.
    all.reserve(impl_->sync.Colliders().Size());
    impl_->sync.Colliders().ForEach([&](ColliderRecord& r) { all.push_back(r.component); });
    return all;
}

size_t PhysicsWorld::BodyCount() const {
    return impl_->sync.Bodies().Size();
}
size_t PhysicsWorld::ColliderCount() const {
    return impl_->sync.Colliders().Size();
}

// --- stepping ----------------------------------------------------------------------------

void PhysicsWorld::PhysicsStep(float dt) {
    // Comes before the step so that returning colliders take part in it. It runs even when `dt`
    // then makes Step return at once.
    if (!impl_->leftWithBody.empty()) ReadmitStayers();
    impl_->Step(dt);
}

const PhysicsProfile& PhysicsWorld::LastStepProfile() const {
    return impl_->profile;
}

const PhysicsStepTimes& PhysicsWorld::StepTimes() const {
    return impl_->stepTimes;
}

// --- colliders and bodies ----------------------------------------------------------------

void PhysicsWorld::Add(Collider2D& collider) {
    // Noted before AddCollider, which gives the collider its record; adding one that is already in
    // the world must not announce it again.
    const bool entering = !collider.record_;
    impl_->sync.AddCollider(collider);
    if (entering && !watchers_.empty()) TellWatchers(collider, BoundsOf(collider));
}

void PhysicsWorld::Remove(Collider2D& collider) {
    if (!collider.record_) return;
    // Has to precede RemoveCollider, because BoundsOf needs the record. With nobody watching, the
    // measuring is skipped.
    const Bounds2D bounds = watchers_.empty() ? Bounds2D{} : BoundsOf(collider);
    impl_->sync.RemoveCollider(collider);
    if (!watchers_.empty()) TellWatchers(collider, bounds);
}

int PhysicsWorld::WatchColliders(ColliderWatcher watcher) {
    // Numbers only grow from 1 and are not handed out again, so removing one watcher leaves the
    // others' numbers valid.
    watchers_.emplace_back(nextWatcher_, std::move(watcher));
    return nextWatcher_++;
}

void PhysicsWorld::UnwatchColliders(int id) {
    std::erase_if(watchers_, [id](const auto& w) { return w.first == id; });
}

void PhysicsWorld::TellWatchers(const Collider2D& collider, const Bounds2D& bounds) {
    // Walks by index and reads the size afresh, since a watcher may add another and make the
    // vector reallocate. One added that way is told too.
    for (size_t i = 0; i < watchers_.size(); ++i) {
        // A copy: the watcher may stop watching while it is told.
        const ColliderWatcher watcher = watchers_[i].second;
        watcher(collider, bounds);
    }
}

void PhysicsWorld::Add(Rigidbody2D& body) {
    impl_->sync.AddBody(body);
}
void PhysicsWorld::Remove(Rigidbody2D& body) {
    for (const LeftCollider& gone : impl_->sync.RemoveBody(body)) {
        // Held weakly, because the collider may be destroyed before the next step.
        impl_->leftWithBody.emplace_back(gone.collider);
        if (!watchers_.empty()) TellWatchers(*gone.collider, gone.bounds);
    }
}

/// A collider that left with its body but whose object stayed after all (a callback of the
/// same pass made it active again, or moved it out from under the leaving object) is still
/// live: it comes back before the next step.
void PhysicsWorld::ReadmitStayers() {
    // The list is moved out first: Add tells watchers, and one that removes a body would append to
    // `leftWithBody` during the walk. Such late entries wait for the next PhysicsStep.
    std::vector<Weak<Collider2D>> left = std::move(impl_->leftWithBody);
    impl_->leftWithBody.clear();
    for (const Weak<Collider2D>& weak : left) {
        Collider2D* c = weak.Get();
        // Of three colliders that left with a body, one since destroyed gives null, one already
        // added again has a record, and only the third, active and without a record, is added
        // here.
        if (c && c->IsActiveAndEnabled() && !c->record_) Add(*c);
    }
}

}  // namespace sb
