#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_index.h"
#include "platform/core/engine_profile.h"
#include "platform/core/engine_service.h"
#include "platform/core/game_time.h"
#include "platform/core/layers.h"
#include "platform/core/math.h"
#include "platform/core/message.h"
#include "platform/core/routine_scheduler.h"
#include "platform/core/scene_object.h"
#include "platform/core/tag_index.h"
#include "platform/core/type_cache.h"

namespace sb {

class ComponentList;
class ObjectTemplate;
class PreferenceStore;
class Random;
class SceneSource;
class TextResources;
struct StagedObjects;

struct EngineConfig {
    /// Folder with resources/, scenes/ and templates/.
    std::filesystem::path assetsFolder;
    /// The private data folder (save file, preferences, log); created on first use.
    std::filesystem::path dataFolder;
    uint64_t seed = 0;
    bool debugBuild = false;
    /// Physics step length in game seconds.
    float fixedDeltaTime = 0.02f;
};

/// The engine: owns the scene objects, the clock, the routines, the random source, the
/// preference store, the scenes and the platform services, and runs one frame at a time.
///
/// Frame order (Frame): 1 a requested scene switch; 2 input; 3 each due physics step
/// (FixedUpdate, the step, contact callbacks); 4 Start for components not yet started, then
/// Update; 5 routines waiting for a frame or for game time; 6 LateUpdate; 7 drawing;
/// 8 routines waiting for the end of the frame; 9 destruction due now.
class Engine {
  public:
    explicit Engine(EngineConfig config);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    /// Runs one frame of `dt` real seconds.
    void Frame(float dt);
    /// Starts (or stops and drops) timing each frame's phases.
    void KeepProfile(bool keep);
    /// The phase times since KeepProfile(true), or null when no profile is kept.
    const EngineProfile* Profile() const { return profile_.get(); }

    GameTime& Time() { return time_; }
    const GameTime& Time() const { return time_; }
    Random& GetRandom() { return *random_; }
    PreferenceStore& Prefs();
    const TextResources& Resources() const { return *resources_; }
    const std::filesystem::path& DataFolder() const { return config_.dataFolder; }
    const std::filesystem::path& AssetsFolder() const { return config_.assetsFolder; }
    bool IsDebugBuild() const { return config_.debugBuild; }
    /// The seed the random source started from.
    uint64_t Seed() const { return config_.seed; }
    RoutineScheduler& Routines() { return routines_; }
    Layers& GetLayers() { return layers_; }

    // --- objects ----------------------------------------------------------------------
    /// A new empty active object at the root (or under `parent`).
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
    /// A fresh copy of a template: its components are created and awoken at once.
    /// Returns null (and logs an error) when the template's values do not fit.
    SceneObject* Instantiate(const ObjectTemplate& source, Vector3 position, float rotation = 0.0f,
                             Transform* parent = nullptr);
    SceneObject* Instantiate(const ObjectTemplate& source);
    /// Removes the object and its children at the end of this frame, or `delay` game seconds
    /// later (at the end of that frame).
    void Destroy(SceneObject& object, float delay = 0.0f);
    void Destroy(Component& component, float delay = 0.0f);
    /// The object's root survives scene switches.
    void KeepAlive(SceneObject& object);

    /// Active objects only, in creation order.
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;
    /// The same into `found` (cleared first), which keeps its storage from call to call.
    void FindObjectsWithTag(std::string_view tag, std::vector<SceneObject*>& found) const;
    /// An active object by name, or by path from a root ("Canvas/HUD").
    SceneObject* Find(std::string_view nameOrPath) const;
    /// The first component of type T (or derived from it) on an active object (or on any
    /// object), in object creation order; components being destroyed are passed over.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : IndexedComponents<T>()) {
            if (!c->destroyRequested_ && (includeInactive || c->GetObject().ActiveInHierarchy()))
                return CastTo<T>(c);
        }
        return nullptr;
    }
    /// Every component of type T on active objects (or on all), in object creation order.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        for (Component* c : IndexedComponents<T>()) {
            if (includeInactive || c->GetObject().ActiveInHierarchy())
                found.push_back(CastTo<T>(c));
        }
        return found;
    }
    /// Every live object, roots and children, in creation order.
    std::vector<SceneObject*> AllObjects() const;
    size_t ObjectCount() const { return objectCount_; }

    // --- scenes -----------------------------------------------------------------------
    /// Asks for a switch to the named scene at the start of a later frame. Fails at once
    /// (false, with an error logged) for a name that is not a scene file, or a file that does
    /// not load; the current scene then goes on.
    bool LoadScene(std::string_view name);
    bool HasScene(std::string_view name) const;
    const std::string& ActiveSceneName() const { return activeScene_; }
    bool IsSceneSwitchPending() const { return pendingScene_ != nullptr; }
    /// A template from the template folder by name, or null.
    std::shared_ptr<const ObjectTemplate> FindTemplate(std::string_view name);

    // --- services ---------------------------------------------------------------------
    template <class S>
    S& Service() {
        if (S* found = FindService<S>()) return *found;
        auto made = std::make_unique<S>(*this);
        S& ref = *made;
        AddService(std::type_index(typeid(S)), std::move(made));
        return ref;
    }
    /// The services by rank, the order each frame phase runs them in.
    const std::vector<EngineService*>& ServiceOrder() const { return serviceOrder_; }
    template <class S>
    S* FindService() const {
        if (EngineService* cached = serviceCache_.Find(typeid(S))) return static_cast<S*>(cached);
        auto it = services_.find(std::type_index(typeid(S)));
        if (it == services_.end()) return nullptr;
        serviceCache_.Remember(typeid(S), it->second.get());
        return static_cast<S*>(it->second.get());
    }

    // --- called by objects and components -------------------------------------------
    void OnHierarchyChanged(SceneObject& object);
    void OnComponentAttached(Component& component);
    void OnComponentEnabledChanged(Component& component);
    /// A registered object's tag has changed from `oldTag`.
    void OnTagChanged(SceneObject& object, std::string_view oldTag);

  private:
    class PhaseClock;
    /// Calls `visit` (returning whether to go on) for each active object of the tag, in
    /// creation order.
    template <class Visit>
    void ForEachWithTag(std::string_view tag, Visit&& visit) const;
    template <class T>
    static bool IsOfType(const Component& c) {
        return dynamic_cast<const T*>(&c) != nullptr;
    }
    /// A member of T's index list is a T, so the cast needs no check where T is a component.
    template <class T>
    static T* CastTo(Component* c) {
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<T*>(c);
        } else {
            return dynamic_cast<T*>(c);
        }
    }
    template <class T>
    const std::vector<Component*>& IndexedComponents() const {
        return componentIndex_.Members(typeid(T), &IsOfType<T>, objects_);
    }
    struct PendingDestroy {
        double dueTime;
        Weak<SceneObject> object;
        Weak<Component> component;
        bool done = false;  // carried out (or its target gone when it came due)
    };
    /// Places the service by its rank; two services may not share one.
    void AddService(std::type_index key, std::unique_ptr<EngineService> service);
    /// Runs `phase` on each service by rank. A service made during the walk joins from the
    /// next walk on, so a walk never sees its list move under it.
    void WalkServices(void (EngineService::*phase)());
    std::shared_ptr<const std::vector<EngineService*>> ServiceWalk();
    void SwitchScene();
    void RunFixedSteps();
    void RunStarts();
    void RunDestroys(bool everything);
    SceneObject* Spawn(const ObjectTemplate& source, const std::function<void(Transform&)>& place);
    void AdoptStaged(StagedObjects& staged);
    /// One warning per required reference that the built objects left unset after Awake.
    void WarnUnsetReferences(const std::vector<Weak<SceneObject>>& built) const;
    void Register(SceneObject& object);
    void Unregister(SceneObject& object);
    void RefreshActivation(SceneObject& object, bool parentActive);
    void ActivateComponent(Component& component);
    void DeactivateComponent(Component& component);
    void SetLive(Component& component, bool live);
    void DestroyNow(SceneObject& object);
    void DestroyNow(Component& component);
    void CompactObjects();
    std::vector<Weak<SceneObject>> Roots(bool skipKeptAlive) const;

    EngineConfig config_;
    GameTime time_;
    double fixedAccumulator_ = 0.0;
    std::unique_ptr<Random> random_;
    std::unique_ptr<PreferenceStore> prefs_;
    std::unique_ptr<TextResources> resources_;
    std::unique_ptr<SceneSource> scenes_;
    RoutineScheduler routines_;
    Layers layers_;

    std::vector<SceneObject*> objects_;  // owned; null slots until compaction
    mutable ComponentIndex componentIndex_;
    TagIndex tagIndex_;
    uint64_t nextSerial_ = 0;
    size_t objectCount_ = 0;
    /// Empty slots in objects_, and how many are always let be.
    size_t objectHoles_ = 0;
    static constexpr size_t kFewHoles = 64;
    std::unique_ptr<ComponentList> updateList_;
    std::unique_ptr<ComponentList> lateUpdateList_;
    std::unique_ptr<ComponentList> fixedUpdateList_;
    std::vector<Weak<Component>> startQueue_;
    std::vector<PendingDestroy> destroyQueue_;
    size_t destroyQueueSwept_ = 0;  // its size after the last look at every waiting target

    std::string activeScene_;
    std::unique_ptr<StagedObjects> pendingScene_;
    std::string pendingSceneName_;

    std::unordered_map<std::type_index, std::unique_ptr<EngineService>> services_;
    /// Services found before, by typeid address: most look-ups need no hash of a type name.
    mutable TypeCache<EngineService> serviceCache_;
    std::vector<EngineService*> serviceOrder_;  // by rank
    /// The list walks follow, made again after a service joins; a walk keeps the one it
    /// began with, so a service made during a walk joins from the next walk on.
    std::shared_ptr<const std::vector<EngineService*>> serviceWalk_;
    std::unique_ptr<EngineProfile> profile_;
};

}  // namespace sb
