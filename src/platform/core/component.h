#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/routine.h"
#include "platform/core/weak.h"

namespace sb {

class Collider2D;
class ComponentType;
class Engine;
class SceneObject;
class Transform;
struct Collision2D;

/// Which per-frame hooks a component type overrides; only those are called each frame.
enum ComponentHook : uint32_t {
    kHookUpdate = 1u << 0,
    kHookLateUpdate = 1u << 1,
    kHookFixedUpdate = 1u << 2,
};

/// Behaviour attached to a scene object. The engine calls, on the main thread:
/// Awake once when the object is first active in the hierarchy; OnEnable/OnDisable each time
/// the component becomes live (enabled on an active object) or stops being live; Start once
/// before its first Update; Update every frame, LateUpdate after the frame's updates,
/// FixedUpdate every physics step; the contact callbacks after each physics step; OnDestroy
/// when it is destroyed (only if it was awoken). An exception thrown by a callback is logged
/// and goes no further.
class Component {
  public:
    Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    /// A particle of the system on `source` hit one of this object's colliders.
    virtual void OnParticleCollision(SceneObject& /*source*/) {}

    SceneObject& GetObject() const { return *object_; }
    Transform& GetTransform() const;
    Engine& GetEngine() const;
    const ComponentType& Type() const { return *type_; }

    bool IsEnabled() const { return enabled_; }
    /// Enables or disables the component; OnEnable/OnDisable follow if its object is active.
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return live_; }

    /// Runs a routine owned by this component (see Routine).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    /// A component of the same object (defined in scene_object.h).
    template <class T>
    T* GetComponent() const;
    /// The component T of the first active object tagged `tag`; null when there is no such
    /// object or it has no T (defined in scene_object.h).
    template <class T>
    T* FindComponentWithTag(std::string_view tag) const;

    /// Calls `method` on this component each time `event` is invoked, until this component is
    /// destroyed; the event may go first (its listener then simply goes with it). The id lets
    /// the listener be removed earlier (Event::RemoveListener).
    template <class C, class... P, class... A>
    ListenerId Listen(Event<A...>& event, void (C::*method)(P...)) {
        return Listen(event, Bound(method));
    }
    /// The same for a callable; it runs only while this component is alive.
    template <class... A, class F>
    ListenerId Listen(Event<A...>& event, F callback) {
        static_assert(std::is_invocable_v<F&, const A&...>, "a callback taking the event's value");
        const ListenerId id = event.AddListener(WhileAlive(std::move(callback)));
        std::erase_if(subscriptions_, [](const Subscription& s) { return !s.eventLife->alive; });
        subscriptions_.push_back({event.Life(), [&event, id] { event.RemoveListener(id); }});
        return id;
    }

    /// A callable that runs `callback` only while this component is alive, for callbacks that
    /// may come after it is gone (a path search, a widget's action, a service's watcher).
    template <class F>
    auto WhileAlive(F callback) const {
        return [life = life_, callback = std::move(callback)](auto&&... args) mutable {
            if (life->alive) callback(std::forward<decltype(args)>(args)...);
        };
    }
    /// `method` of this component as such a callable.
    template <class C, class... P>
    auto WhileAlive(void (C::*method)(P...)) {
        return WhileAlive(Bound(method));
    }

    /// False once destroyed; see Weak.
    bool IsAlive() const { return life_->alive; }
    const std::shared_ptr<LifeToken>& Life() const { return life_; }

  private:
    SceneObject* FindObjectWithTag(std::string_view tag) const;
    template <class C, class... P>
    auto Bound(void (C::*method)(P...)) {
        static_assert(std::is_base_of_v<Component, C>, "the method must be this component's");
        C* self = static_cast<C*>(this);
        return [self, method](auto&&... args) {
            (self->*method)(std::forward<decltype(args)>(args)...);
        };
    }

    /// A listener added by Listen, removed with this component unless its event went first.
    struct Subscription {
        std::shared_ptr<const LifeToken> eventLife;
        std::function<void()> remove;
    };

    friend class SceneObject;
    friend class Engine;
    friend class RoutineScheduler;
    friend class ComponentList;

    SceneObject* object_ = nullptr;
    const ComponentType* type_ = nullptr;
    std::shared_ptr<LifeToken> life_;
    std::vector<uint32_t> routineSlots_;
    std::vector<Subscription> subscriptions_;
    uint32_t hooks_ = 0;
    int32_t listSlots_[3] = {-1, -1, -1};
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyRequested_ = false;
};

/// The per-frame hooks T overrides, found at compile time.
template <class T>
constexpr uint32_t HookMaskOf() {
    uint32_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
        mask |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
        mask |= kHookFixedUpdate;
    return mask;
}

}  // namespace sb
