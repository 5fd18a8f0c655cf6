/*
 * Drives the program one frame at a time and owns the objects, services and queues that a frame
 * walks. Frame sets the clock, switches the scene if one is waiting, then runs input, fixed steps,
 * starts, updates, routines, late updates, drawing and destruction in that order. Register and
 * Unregister keep the object list, the component index and the tag index in step. Activation and
 * destruction both pass through SetLive, which puts components on the per-frame lists and takes
 * them off. Callbacks may change the hierarchy or queue more work, so the code relies on flags set
 * before a call and on Weak references.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/core/component_list.h"
#include "platform/core/data_folder.h"
#include "platform/core/frame_end_writer.h"
#include "platform/core/log.h"
#include "platform/core/preference_store.h"
#include "platform/core/random.h"
#include "platform/core/scene_source.h"
#include "platform/core/text_resources.h"

namespace sb {

namespace {

/// Runs one engine callback; a failure is logged with the component's type and stops there.
template <class F>
void Guard(const Component& component, const char* hook, F&& callback) {
    try {
        callback();
    } catch (const std::exception& e) {
        // The error ends here, so one failing callback does not keep the other components from
        // having their turn in the phase.
        Log::Error(component.Type().Name() + "." + hook + " failed: " + e.what());
    } catch (...) {
        Log::Error(component.Type().Name() + "." + hook + " failed");
    }
}

}  // namespace

// The other initialisers read config_, so it has to be declared before them in the class: members
// are initialised in declaration order.
Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      random_(std::make_unique<Random>(config_.seed)),
      resources_(std::make_unique<TextResources>(config_.assetsFolder / "resources")),
      scenes_(OpenSceneFiles(*this, config_.assetsFolder)),
      updateList_(std::make_unique<ComponentList>(ComponentList::kUpdate)),
      lateUpdateList_(std::make_unique<ComponentList>(ComponentList::kLateUpdate)),
      fixedUpdateList_(std::make_unique<ComponentList>(ComponentList::kFixedUpdate)) {
    // Two types under one name would build the wrong component from scene files: refuse.
    TypeRegistry::Get().CheckConflicts();
    time_.fixedDeltaTime = config_.fixedDeltaTime;
    layers_.LoadFile(config_.assetsFolder / "layers.json");
}

Engine::~Engine() {
    // Components may reach services while they go, so objects go first.
    pendingScene_.reset();
    // True runs the waiting requests whatever their due time.
    RunDestroys(true);
    // False includes the kept-alive roots, which a scene switch would spare.
    for (const Weak<SceneObject>& root : Roots(false)) {
        if (SceneObject* o = root.Get()) DestroyNow(*o);
    }
    CompactObjects();
    // The preferences outlive the services: what the writer holds is written now, and a change
    // made while the services go is written at once rather than through a writer that is gone.
    if (prefs_) {
        if (auto* writer = FindService<FrameEndWriter>()) writer->Flush();
        prefs_->WriteAtOnce();
    }
    // serviceOrder_ holds plain pointers to what services_ owns, so it is emptied before the
    // owners go.
    serviceOrder_.clear();
    serviceCache_.Clear();
    services_.clear();
}

PreferenceStore& Engine::Prefs() {
    // Made on first use, so an engine whose preferences are not asked for does not create the data
    // folder here.
    if (!prefs_) {
        EnsureFolder(config_.dataFolder);
        prefs_ = std::make_unique<PreferenceStore>(config_.dataFolder / "prefs.json");
        // The services, this writer among them, go before the store does.
        prefs_->WriteAtFrameEnds(Service<FrameEndWriter>());
    }
    return *prefs_;
}

// --- the frame ---------------------------------------------------------------------------

namespace {

using ProfileClock = std::chrono::steady_clock;

}  // namespace

/// Times the phases of one frame into the profile, when there is one; costs nothing else.
class Engine::PhaseClock {
  public:
    explicit PhaseClock(EngineProfile* profile) : profile_(profile) {
        if (profile_) start_ = mark_ = ProfileClock::now();
    }
    void Finished(EngineProfile::Phase phase) {
        if (!profile_) return;
        const ProfileClock::time_point now = ProfileClock::now();
        profile_->phases[phase].Add(Milliseconds(now - mark_));
        // The next phase starts at the very instant this one ended, so no time is lost between
        // them: marks at 0, 2 and 5 ms give phases of 2 and 3 ms.
        mark_ = now;
    }
    ~PhaseClock() {
        if (profile_)
            profile_->phases[EngineProfile::kWholeFrame].Add(
                Milliseconds(ProfileClock::now() - start_));
    }

  private:
    static double Milliseconds(ProfileClock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    }
    EngineProfile* profile_;
    ProfileClock::time_point start_;
    ProfileClock::time_point mark_;
};

void Engine::KeepProfile(bool keep) {
    // Asking again while a profile is kept leaves its figures alone; turning it off discards them.
    if (keep && !profile_) profile_ = std::make_unique<EngineProfile>();
    if (!keep) profile_.reset();
}

void Engine::Frame(float dt) {
    PhaseClock clock(profile_.get());
    // A negative dt counts as zero, so unscaled time does not run backwards.
    dt = std::max(0.0f, dt);
    ++time_.frameCount;
    time_.unscaledDeltaTime = dt;
    time_.unscaledTime += dt;
    // With dt 0.02 and a timeScale of 0.5, deltaTime is 0.01 while unscaledDeltaTime stays 0.02. A
    // timeScale of zero halts scaled time and with it the fixed steps.
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    // The routines get the new time before anything in this frame can start or resume one.
    routines_.SetClock(time_.time, time_.frameCount);

    // The switch waits for this point because none of the frame's component lists is being walked
    // yet, so replacing the objects cannot disturb a loop.
    if (pendingScene_) SwitchScene();
    clock.Finished(EngineProfile::kSceneSwitch);
    WalkServices(&EngineService::ReadInput);
    clock.Finished(EngineProfile::kInput);
    RunFixedSteps();
    clock.Finished(EngineProfile::kFixedSteps);

    // Comes before the updates, so a component made live by the scene switch, input or a fixed
    // step has its Start and first Update in this frame.
    RunStarts();
    updateList_->ForEach([](Component& c) {
        // The walk also meets components added during it. One that has not had its Start is passed
        // over until RunStarts has run in a later frame.
        if (c.started_) Guard(c, "Update", [&] { c.Update(); });
    });
    clock.Finished(EngineProfile::kUpdates);
    routines_.ResumeAfterUpdate();
    WalkServices(&EngineService::AfterUpdate);
    clock.Finished(EngineProfile::kRoutines);
    lateUpdateList_->ForEach([](Component& c) {
        if (c.started_) Guard(c, "LateUpdate", [&] { c.LateUpdate(); });
    });
    clock.Finished(EngineProfile::kLateUpdates);
    WalkServices(&EngineService::Draw);
    clock.Finished(EngineProfile::kDrawing);
    routines_.ResumeEndOfFrame();
    clock.Finished(EngineProfile::kEndOfFrame);
    // Destruction follows drawing and the end-of-frame routines, so an object whose end was asked
    // for during the updates is still whole in both.
    RunDestroys(false);

    // Done after the destroys, which leave holes of their own, and outside any walk, since closing
    // the holes moves components to other slots.
    updateList_->Compact();
    lateUpdateList_->Compact();
    fixedUpdateList_->Compact();
    CompactObjects();
    clock.Finished(EngineProfile::kDestruction);
    WalkServices(&EngineService::EndOfFrame);
    clock.Finished(EngineProfile::kServicesEnd);
}

void Engine::AddService(std::type_index key, std::unique_ptr<EngineService> service) {
    const auto byRank = [](const EngineService* a, const EngineService* b) {
        return a->Rank() < b->Rank();
    };
    // Finds the first service of equal or higher rank. With ranks 1, 3 and 5, a new 4 goes before
    // the 5, while a second 3 lands on the existing one and is refused. The test comes before any
    // change, so the throw leaves the engine as it was.
    const auto at =
        std::lower_bound(serviceOrder_.begin(), serviceOrder_.end(), service.get(), byRank);
    if (at != serviceOrder_.end() && (*at)->Rank() == service->Rank())
        throw std::logic_error("two engine services share the rank " +
                               std::to_string(static_cast<int>(service->Rank())));
    serviceOrder_.insert(at, service.get());
    services_.emplace(key, std::move(service));
    // The snapshot is out of date now; the next call of ServiceWalk makes a new one.
    serviceWalk_.reset();
}

std::shared_ptr<const std::vector<EngineService*>> Engine::ServiceWalk() {
    if (!serviceWalk_)
        serviceWalk_ = std::make_shared<const std::vector<EngineService*>>(serviceOrder_);
    return serviceWalk_;
}

void Engine::WalkServices(void (EngineService::*phase)()) {
    // The shared pointer keeps this snapshot in being even if a phase adds a service and resets
    // serviceWalk_. Such a service joins from the next walk, and inserting it cannot upset this
    // loop.
    const auto walk = ServiceWalk();
    for (EngineService* service : *walk) (service->*phase)();
}

void Engine::RunFixedSteps() {
    // Frame time is saved up and spent in whole steps. With a step of 0.02 and nothing saved, a
    // frame of 0.05 runs two steps and leaves 0.01 for the next frame, and a frame of 0.01 runs
    // none.
    fixedAccumulator_ += time_.deltaTime;
    const float frameDelta = time_.deltaTime;
    // A step of zero or less could not use up the saved time, so the loop does not run at all
    // then.
    const double step = time_.fixedDeltaTime;
    // A little slack so that accumulated rounding never drops a step at 50 steps a second.
    while (step > 0.0 && fixedAccumulator_ + 1e-7 >= step) {
        fixedAccumulator_ -= step;
        // Code that reads deltaTime inside a step gets the step's length; the frame's own value is
        // put back after the loop.
        time_.deltaTime = time_.fixedDeltaTime;
        fixedUpdateList_->ForEach([](Component& c) {
            // RunStarts comes later in the frame, so a component made live just before has no
            // fixed updates until the next frame.
            if (c.started_) Guard(c, "FixedUpdate", [&] { c.FixedUpdate(); });
        });
        // Taken anew for each step, so a service added by a FixedUpdate takes part in the same
        // step.
        const auto walk = ServiceWalk();
        for (EngineService* service : *walk) service->PhysicsStep(time_.fixedDeltaTime);
    }
    time_.deltaTime = frameDelta;
}

void Engine::RunStarts() {
    // Start may enable further components; those are started in this same pass.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        // The component may have been destroyed since it was queued; its weak reference then gives
        // null.
        Component* c = startQueue_[i].Get();
        if (!c) continue;
        // Cleared even when the component is passed over below, so that SetLive can queue it again
        // the next time it becomes live.
        c->startQueued_ = false;
        if (!c->live_ || c->started_) continue;
        // Set before the call, so a component that switches itself off and on in Start is not
        // queued again, and a Start that throws is not repeated.
        c->started_ = true;
        Guard(*c, "Start", [&] { c->Start(); });
    }
    startQueue_.clear();
}

// --- objects ------------------------------------------------------------------------------

SceneObject& Engine::CreateObject(std::string name, Transform* parent) {
    // The engine owns the object through its slot in objects_ and deletes it in DestroyNow.
    auto* object = new SceneObject(*this, std::move(name));
    if (parent) {
        object->transform_.parent_ = parent;
        parent->children_.push_back(&object->transform_);
    }
    Register(*object);
    // A root has no parent to hold it back, so it counts as having an active one.
    RefreshActivation(*object, !parent || parent->GetObject().ActiveInHierarchy());
    return *object;
}

SceneObject* Engine::Instantiate(const ObjectTemplate& source) {
    return Spawn(source, [](Transform&) {});
}

SceneObject* Engine::Instantiate(const ObjectTemplate& source, Vector3 position, float rotation,
                                 Transform* parent) {
    return Spawn(source, [&](Transform& t) {
        // The parent is linked first, so that SetPosition and SetRotation work with it already in
        // place.
        if (parent) {
            t.parent_ = parent;
            parent->children_.push_back(&t);
        }
        t.SetPosition(position);
        t.SetRotation(rotation);
    });
}

SceneObject* Engine::Spawn(const ObjectTemplate& source,
                           const std::function<void(Transform&)>& place) {
    std::optional<StagedObjects> staged = scenes_->BuildCopy(source);
    if (!staged) return nullptr;
    // Taken now because AdoptStaged empties the list of roots.
    SceneObject* root = staged->roots.front();
    place(root->GetTransform());  // before adoption, so that Awake sees the final place
    AdoptStaged(*staged);
    return root;
}

void Engine::AdoptStaged(StagedObjects& staged) {
    // Every object of the file is active (and so findable) before the first Awake runs, so that
    // a component can find one that comes later in the file.
    std::vector<Weak<SceneObject>> order;
    order.reserve(staged.objects.size());
    for (auto& owned : staged.objects) {
        // Ownership passes from the staged set to the engine here.
        SceneObject* object = owned.release();
        Register(*object);
        const SceneObject* parent = object->Parent();
        // Set directly, because RefreshActivation would run Awake at once. The parent was handled
        // earlier in this loop, or was there before, so its flag is already right.
        object->activeInHierarchy_ =
            object->activeSelf_ && (!parent || parent->ActiveInHierarchy());
        order.emplace_back(object);
    }
    staged.objects.clear();
    staged.roots.clear();
    // Parents come before their children (file order), as the callbacks expect.
    for (const Weak<SceneObject>& weak : order) {
        SceneObject* object = weak.Get();
        if (!object) continue;
        for (size_t i = 0; i < object->components_.size() && weak; ++i) {
            if (!object->activeInHierarchy_) break;  // a callback deactivated it meanwhile
            Component& c = *object->components_[i];
            // A component attached by an earlier callback was activated on attachment; its awoken_
            // and live_ flags then keep this second call from repeating Awake or OnEnable.
            if (!c.destroyRequested_) ActivateComponent(c);
        }
    }
    // Checked after the callbacks, so a reference that an Awake filled in is not reported.
    WarnUnsetReferences(order);
}

void Engine::WarnUnsetReferences(const std::vector<Weak<SceneObject>>& built) const {
    for (const Weak<SceneObject>& weak : built) {
        const SceneObject* object = weak.Get();
        if (!object) continue;
        for (const auto& component : object->components_) {
            for (const std::string& field : component->Type().UnsetReferences(*component)) {
                Log::Warning("object '" + object->Path() + "' (" + component->Type().Name() +
                             "): required reference '" + field + "' is not set");
            }
        }
    }
}

void Engine::Register(SceneObject& object) {
    // index_ is the object's slot in objects_, and SIZE_MAX stands for not registered. New objects
    // go at the end, which gives the component lists the rising order their searches depend on.
    object.index_ = objects_.size();
    // Unlike the index, the serial is left alone when the list is compacted.
    object.serial_ = nextSerial_++;
    objects_.push_back(&object);
    ++objectCount_;
    componentIndex_.AddObject(object);
    tagIndex_.Add(object);
}

void Engine::Unregister(SceneObject& object) {
    if (object.index_ == SIZE_MAX) return;
    // Done while index_ still holds the slot, since the component index searches by it.
    componentIndex_.RemoveObject(object);
    tagIndex_.Remove(object);
    // The slot is emptied rather than erased, so the other objects keep their indices and a walk
    // under way does not skip one.
    objects_[object.index_] = nullptr;
    object.index_ = SIZE_MAX;
    ++objectHoles_;
    --objectCount_;
}

void Engine::CompactObjects() {
    tagIndex_.Compact();
    // Every walk skips the empty slots, so the list is closed up only once they are a good
    // part of it: a frame that ends a few bullets does not walk every object.
    if (objectHoles_ < kFewHoles || objectHoles_ * 4 < objects_.size()) return;
    size_t kept = 0;
    for (SceneObject* o : objects_) {
        if (!o) continue;
        // The objects keep their relative order, so lists sorted by index stay sorted without
        // being touched.
        o->index_ = kept;
        objects_[kept++] = o;
    }
    objects_.resize(kept);
    objectHoles_ = 0;
}

std::vector<SceneObject*> Engine::AllObjects() const {
    std::vector<SceneObject*> all;
    all.reserve(objectCount_);
    for (SceneObject* o : objects_) {
        if (o) all.push_back(o);
    }
    return all;
}

std::vector<Weak<SceneObject>> Engine::Roots(bool skipKeptAlive) const {
    std::vector<Weak<SceneObject>> roots;
    for (SceneObject* o : objects_) {
        // Weak, because the callers destroy roots one after another and callbacks run in between.
        if (o && !o->Parent() && !(skipKeptAlive && o->keepAlive_)) roots.emplace_back(o);
    }
    return roots;
}

void Engine::KeepAlive(SceneObject& object) {
    // The mark goes on the root because Roots looks at nothing lower; the whole tree then stays
    // through a scene switch.
    object.GetTransform().Root().GetObject().keepAlive_ = true;
}

// Visits active objects with the tag, in list order, until visit returns false.
template <class Visit>
void Engine::ForEachWithTag(std::string_view tag, Visit&& visit) const {
    // Untagged objects are not indexed; the object list holds them in the same order.
    if (tag == TagIndex::kUntagged) {
        for (SceneObject* o : objects_) {
            if (o && o->ActiveInHierarchy() && o->CompareTag(tag) && !visit(*o)) return;
        }
        return;
    }
    if (const std::vector<SceneObject*>* members = tagIndex_.Members(tag)) {
        for (SceneObject* o : *members) {
            if (o && o->ActiveInHierarchy() && !visit(*o)) return;
        }
    }
}

SceneObject* Engine::FindWithTag(std::string_view tag) const {
    SceneObject* first = nullptr;
    ForEachWithTag(tag, [&](SceneObject& o) {
        first = &o;
        return false;
    });
    return first;
}

std::vector<SceneObject*> Engine::FindObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> found;
    FindObjectsWithTag(tag, found);
    return found;
}

void Engine::FindObjectsWithTag(std::string_view tag, std::vector<SceneObject*>& found) const {
    // clear keeps the vector's memory, so a caller that passes the same one again can avoid a new
    // allocation.
    found.clear();
    ForEachWithTag(tag, [&](SceneObject& o) {
        found.push_back(&o);
        return true;
    });
}

void Engine::OnTagChanged(SceneObject& object, std::string_view oldTag) {
    // An object still being built is not in the tag index; Register adds it under the tag it has
    // by then.
    if (object.index_ != SIZE_MAX) tagIndex_.Retag(object, oldTag);
}

SceneObject* Engine::Find(std::string_view nameOrPath) const {
    // A name without a slash matches any active object. A path must begin at a root:
    // Level/Door/Lock looks for a root named Level, then for Door/Lock below it.
    const size_t slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        for (SceneObject* o : objects_) {
            if (o && o->ActiveInHierarchy() && o->name == nameOrPath) return o;
        }
        return nullptr;
    }
    const std::string_view rootName = nameOrPath.substr(0, slash);
    for (SceneObject* o : objects_) {
        if (!o || o->Parent() || o->name != rootName) continue;
        Transform* t = o->GetTransform().Find(nameOrPath.substr(slash + 1));
        // Roots may share a name, so one without an active match does not end the search.
        if (t && t->GetObject().ActiveInHierarchy()) return &t->GetObject();
    }
    return nullptr;
}

// --- life cycle ---------------------------------------------------------------------------

void Engine::OnHierarchyChanged(SceneObject& object) {
    if (object.index_ == SIZE_MAX) return;  // still being built
    const Transform* parent = object.GetTransform().Parent();
    RefreshActivation(object, !parent || parent->GetObject().ActiveInHierarchy());
}

void Engine::OnComponentAttached(Component& component) {
    if (component.object_->index_ == SIZE_MAX) return;  // indexed with its object
    componentIndex_.AddComponent(component);
    if (component.object_->ActiveInHierarchy()) ActivateComponent(component);
}

void Engine::OnComponentEnabledChanged(Component& component) {
    // Before Awake the enabled flag is merely stored; ActivateComponent reads it once Awake has
    // run.
    if (component.object_->index_ == SIZE_MAX || !component.awoken_) return;
    SetLive(component, component.enabled_ && component.object_->ActiveInHierarchy());
}

void Engine::RefreshActivation(SceneObject& object, bool parentActive) {
    // A requested destruction forces the object inactive, which is how DestroyNow switches off a
    // whole subtree.
    const bool active = parentActive && object.activeSelf_ && !object.destroyRequested_;
    // Children take their state from this object, so when nothing changes here the walk need not
    // go deeper.
    if (active == object.activeInHierarchy_) return;
    object.activeInHierarchy_ = active;
    const Weak<SceneObject> alive(&object);
    // Callbacks may add components or change the hierarchy: walk by index, copy the children.
    for (size_t i = 0; i < object.components_.size() && alive; ++i) {
        Component& c = *object.components_[i];
        if (c.destroyRequested_) continue;
        if (active) {
            ActivateComponent(c);
        } else {
            DeactivateComponent(c);
        }
        // The change made by the callback has done its own refresh, and going on would apply a
        // state that is out of date.
        if (object.activeInHierarchy_ != active) return;  // a callback flipped it back
    }
    if (!alive) return;
    const std::vector<Transform*> children = object.transform_.children_;
    for (Transform* child : children) {
        // A child that a callback moved elsewhere now follows its new parent and is left out.
        if (child->parent_ == &object.transform_)
            RefreshActivation(child->GetObject(), object.activeInHierarchy_);
    }
}

void Engine::ActivateComponent(Component& c) {
    if (!c.awoken_) {
        // Set before the call, so an activation that happens inside Awake does not run it twice.
        c.awoken_ = true;
        const Weak<Component> alive(&c);
        Guard(c, "Awake", [&] { c.Awake(); });
        // Awake may have ended the component or deactivated its object, and OnEnable must not
        // follow then.
        if (!alive || !c.object_->ActiveInHierarchy()) return;
    }
    // A disabled component on an active object has its Awake, but OnEnable and Start wait until it
    // is enabled.
    if (c.enabled_) SetLive(c, true);
}

void Engine::DeactivateComponent(Component& c) {
    SetLive(c, false);
    // Routines stop when the object goes inactive or the component is destroyed. Disabling through
    // SetEnabled reaches SetLive alone, which does not stop them.
    routines_.StopAllOf(c);
}

void Engine::SetLive(Component& c, bool live) {
    if (c.live_ == live) return;
    // Set before the callback, so that a change of state made inside OnEnable or OnDisable is
    // compared with the new value.
    c.live_ = live;
    if (live) {
        if (c.hooks_ & kHookUpdate) updateList_->Add(c);
        if (c.hooks_ & kHookLateUpdate) lateUpdateList_->Add(c);
        if (c.hooks_ & kHookFixedUpdate) fixedUpdateList_->Add(c);
        // startQueued_ keeps a component that goes off and on before the next RunStarts from being
        // queued twice.
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            startQueue_.emplace_back(&c);
        }
        Guard(c, "OnEnable", [&] { c.OnEnable(); });
    } else {
        // Remove does nothing where the component has no slot, so the hooks need not be tested
        // here.
        updateList_->Remove(c);
        lateUpdateList_->Remove(c);
        fixedUpdateList_->Remove(c);
        Guard(c, "OnDisable", [&] { c.OnDisable(); });
    }
}

// --- destruction --------------------------------------------------------------------------

void Engine::Destroy(SceneObject& object, float delay) {
    // The delay counts in scaled time. Asked at time 10 with a delay of 2, the object goes in the
    // first frame whose time reaches 12; with zero or a negative delay it goes at the next destroy
    // pass, normally that of the same frame.
    destroyQueue_.push_back({time_.time + std::max(0.0f, delay), Weak<SceneObject>(&object), {}});
}

void Engine::Destroy(Component& component, float delay) {
    destroyQueue_.push_back({time_.time + std::max(0.0f, delay), {}, Weak<Component>(&component)});
}

void Engine::RunDestroys(bool everything) {
    // Destruction callbacks may ask for more; those due now go in this same pass.
    bool anyDone = false;
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        if (!everything && destroyQueue_[i].dueTime > time_.time) continue;
        // Copied, because the callbacks below may add requests and so move the queue's storage.
        const PendingDestroy due = destroyQueue_[i];
        destroyQueue_[i].object.Reset();
        destroyQueue_[i].component.Reset();
        destroyQueue_[i].done = anyDone = true;
        if (SceneObject* o = due.object.Get()) DestroyNow(*o);
        if (Component* c = due.component.Get()) DestroyNow(*c);
    }
    // A request whose target went another way is dropped only once the queue has doubled:
    // looking at every waiting target each frame (a second of hit effects) cost more.
    if (destroyQueue_.size() >= 2 * destroyQueueSwept_ + 64) {
        // With 100 requests left after the last sweep, the next full sweep comes at 264 entries.
        std::erase_if(destroyQueue_, [](const PendingDestroy& d) {
            return d.done || (!d.object && !d.component);
        });
        destroyQueueSwept_ = destroyQueue_.size();
    } else if (anyDone) {
        // Tests just the flag, so the targets still waiting are not looked at.
        std::erase_if(destroyQueue_, [](const PendingDestroy& d) { return d.done; });
    }
}

void Engine::DestroyNow(Component& c) {
    // Several requests may name one target; those after the first end here.
    if (!c.IsAlive() || c.destroyRequested_) return;
    c.destroyRequested_ = true;
    DeactivateComponent(c);
    if (c.awoken_) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
    // OnDestroy may have started a routine after DeactivateComponent stopped the earlier ones.
    routines_.StopAllOf(c);
    c.life_->alive = false;
    // RemoveComponent reads the component's type and object, so it comes before the erase.
    if (c.object_->index_ != SIZE_MAX) componentIndex_.RemoveComponent(c);
    auto& list = c.object_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    // Erasing the owning pointer ends the component; nothing may use c after this line.
    if (it != list.end()) list.erase(it);
}

void Engine::DestroyNow(SceneObject& object) {
    if (!object.IsAlive() || object.destroyRequested_) return;
    // OnDisable for the whole subtree first, then OnDestroy, as objects leave together.
    object.destroyRequested_ = true;
    const Transform* parent = object.transform_.Parent();
    RefreshActivation(object, parent && parent->GetObject().ActiveInHierarchy());
    // The list grows while it is walked, level by level, so a parent stands before its children.
    std::vector<SceneObject*> subtree{&object};
    for (size_t i = 0; i < subtree.size(); ++i) {
        for (Transform* child : subtree[i]->transform_.children_) {
            child->GetObject().destroyRequested_ = true;
            subtree.push_back(&child->GetObject());
        }
    }
    // OnDestroy runs for the whole subtree before anything is deleted, so the memory of its
    // objects is still there during the callbacks.
    for (SceneObject* o : subtree) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            c.destroyRequested_ = true;
            if (c.awoken_) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
            routines_.StopAllOf(c);
            c.life_->alive = false;
        }
        o->life_->alive = false;
    }
    // Unlinks the subtree from a parent that lives on, which would otherwise keep a pointer to a
    // deleted child.
    object.transform_.Detach();
    // Goes backwards, so children are deleted before their parents. The links are cleared by hand
    // first, leaving no transform with a pointer to one already deleted.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        Unregister(**it);
        (*it)->transform_.children_.clear();
        (*it)->transform_.parent_ = nullptr;
        delete *it;
    }
}

// --- scenes -------------------------------------------------------------------------------

bool Engine::HasScene(std::string_view name) const {
    return scenes_->HasScene(name);
}

std::shared_ptr<const ObjectTemplate> Engine::FindTemplate(std::string_view name) {
    return scenes_->FindTemplate(name);
}

bool Engine::LoadScene(std::string_view name) {
    // Built at once but switched to at the start of a later frame, so a failure is reported now
    // and leaves the current scene alone. A second successful call before the switch replaces the
    // first.
    std::optional<StagedObjects> staged = scenes_->BuildScene(name);
    if (!staged) return false;
    pendingScene_ = std::make_unique<StagedObjects>(std::move(*staged));
    pendingSceneName_ = std::string(name);
    return true;
}

void Engine::SwitchScene() {
    // Moved out first, so a LoadScene made by a callback during the switch stays pending for the
    // next frame.
    std::unique_ptr<StagedObjects> staged = std::move(pendingScene_);
    const std::string name = std::move(pendingSceneName_);
    // The old objects go before the new ones are adopted, so an Awake in the new scene does not
    // find them; kept-alive roots are spared.
    for (const Weak<SceneObject>& root : Roots(true)) {
        if (SceneObject* o = root.Get()) DestroyNow(*o);
    }
    // Set before adoption, so that the Awake callbacks already run under the new scene's name.
    activeScene_ = name;
    AdoptStaged(*staged);
    // Services hear of the switch last, once the new objects are registered and have had their
    // activation callbacks.
    WalkServices(&EngineService::OnSceneSwitched);
}

}  // namespace sb
