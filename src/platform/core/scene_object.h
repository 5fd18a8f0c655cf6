#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/message.h"
#include "platform/core/tag_index.h"
#include "platform/core/transform.h"
#include "platform/core/weak.h"

namespace sb {

class Engine;
class ObjectWatcher;

/// An object of a scene: a name, a tag, a layer, an active flag, a transform and components.
/// It is active in the hierarchy when it and all its parents are active. Objects are owned by
/// the engine: create them through Engine::CreateObject or Engine::Instantiate and remove them
/// with Engine::Destroy.
class SceneObject {
  public:
    std::string name;

    explicit SceneObject(Engine& engine, std::string objectName = "Object");
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    Engine& GetEngine() const { return *engine_; }
    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }
    SceneObject* Parent() const;
    /// Names from the root down, "Canvas/HUD/Health", as scene files and messages name objects.
    std::string Path() const;

    int Layer() const { return layer_; }
    void SetLayer(int layer);

    /// The one watcher told of this object's pose and layer changes (null: none).
    ObjectWatcher* Watcher() const { return watcher_; }
    void SetWatcher(ObjectWatcher* watcher);

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    /// Activating calls Awake (the first time) and OnEnable on the components of this object and
    /// of its children that become active; deactivating calls OnDisable and stops their routines.
    void SetActive(bool active);
    /// The tag finding by tag looks for ("Player", "Enemy"); "Untagged" when none was given.
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view otherTag) const { return tag_ == otherTag; }

    /// Adds a component; on an active object its Awake and OnEnable run at once.
    template <class T>
    T& AddComponent() {
        auto component = std::make_unique<T>();
        T& ref = *component;
        Attach(std::move(component), ComponentTypeOf<T>(), HookMaskOf<T>());
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* match = As<T>(c.get()); match && !c->destroyRequested_) return match;
        }
        return nullptr;
    }
    /// The component as a T, or null. A final type has no subclasses, so comparing the
    /// component's own type is enough, which costs far less than a cast.
    template <class T>
    static T* As(Component* c) {
        if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>) {
            return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        } else {
            return dynamic_cast<T*>(c);
        }
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : components_) {
            if (auto* match = As<T>(c.get())) found.push_back(match);
        }
        return found;
    }
    /// This object's component or the first one found depth first among its descendants.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* own = GetComponent<T>()) return own;
        for (const Transform* child : transform_.Children()) {
            if (T* found = child->GetObject().GetComponentInChildren<T>(includeInactive))
                return found;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }
    /// This object's component or the nearest parent's.
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->Parent()) {
            if (T* found = o->GetComponent<T>()) return found;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    /// Calls the handler of this name on every component that registered one; an object with
    /// no such handler, or an inactive one, ignores the message.
    void SendMessage(MessageId message, MessageArg arg = {});
    void SendMessage(std::string_view message, MessageArg arg = {}) {
        SendMessage(MessageId(message), arg);
    }

    bool IsAlive() const { return life_->alive; }
    const std::shared_ptr<LifeToken>& Life() const { return life_; }
    bool IsKeptAlive() const { return keepAlive_; }

    /// Adds a component made elsewhere (the scene loader's factories).
    Component& Attach(std::unique_ptr<Component> component, const ComponentType& type,
                      uint32_t hooks);

  private:
    friend class ComponentIndex;
    friend class Engine;
    friend class TagIndex;
    friend class Transform;

    template <class T>
    static const ComponentType& ComponentTypeOf();
    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_) {
            if (auto* match = As<T>(c.get())) found.push_back(match);
        }
        for (const Transform* child : transform_.Children())
            child->GetObject().CollectInChildren(found, includeInactive);
    }

    Engine* engine_;
    std::string tag_{TagIndex::kUntagged};
    int layer_ = 0;
    ObjectWatcher* watcher_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<LifeToken> life_;
    size_t index_ = SIZE_MAX;  // place in the engine's object list; SIZE_MAX while staged
    uint64_t serial_ = 0;      // registration number: the order of the engine's list, kept
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool keepAlive_ = false;
    bool destroyRequested_ = false;
};

}  // namespace sb

#include "platform/core/type_registry.h"

namespace sb {
template <class T>
const ComponentType& SceneObject::ComponentTypeOf() {
    return TypeRegistry::Get().TypeOf<T>();
}
template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}
template <class T>
T* Component::FindComponentWithTag(std::string_view tag) const {
    SceneObject* found = FindObjectWithTag(tag);
    return found ? found->GetComponent<T>() : nullptr;
}
}  // namespace sb
