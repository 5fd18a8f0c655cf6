/*
 * Holds an object's own state and passes its changes on: layer changes to the watcher, tag,
 * activation and component changes to the engine. Setters store the new value before telling
 * anyone, and setting an unchanged layer, tag or active flag tells no one.
 */
#include "platform/core/scene_object.h"

#include "platform/core/engine.h"
#include "platform/core/guard.h"
#include "platform/core/object_watcher.h"

namespace sb {

SceneObject::SceneObject(Engine& engine, std::string objectName)
    : name(std::move(objectName)),
      engine_(&engine),
      transform_(*this),
      life_(std::make_shared<LifeToken>()) {}

SceneObject::~SceneObject() {
    // Cleared before the members are destroyed, so whoever still shares a token sees the object
    // and its components as gone even during their destruction.
    life_->alive = false;
    for (auto& c : components_) c->life_->alive = false;
}

SceneObject* SceneObject::Parent() const {
    const Transform* parent = transform_.Parent();
    return parent ? &parent->GetObject() : nullptr;
}

std::string SceneObject::Path() const {
    std::string path = name;
    for (const SceneObject* o = Parent(); o; o = o->Parent()) path = o->name + "/" + path;
    return path;
}

void SceneObject::SetLayer(int layer) {
    if (layer_ == layer) return;
    layer_ = layer;
    if (watcher_) watcher_->LayerChanged(*this);
}

void SceneObject::SetTag(std::string tag) {
    if (tag_ == tag) return;
    std::string old = std::exchange(tag_, std::move(tag));
    engine_->OnTagChanged(*this, old);
}

void SceneObject::SetWatcher(ObjectWatcher* watcher) {
    // The transform's count changes when a watcher appears or goes, not when one replaces another.
    if ((watcher_ != nullptr) != (watcher != nullptr)) transform_.CountWatchers(watcher ? 1 : -1);
    watcher_ = watcher;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    engine_->OnHierarchyChanged(*this);
}

Component& SceneObject::Attach(std::unique_ptr<Component> component, const ComponentType& type,
                               uint32_t hooks) {
    Component& ref = *component;
    // Object, type and hooks are filled in before the engine is told of the component.
    ref.object_ = this;
    ref.type_ = &type;
    ref.hooks_ = hooks;
    components_.push_back(std::move(component));
    engine_->OnComponentAttached(ref);
    return ref;
}

void SceneObject::SendMessage(MessageId message, MessageArg arg) {
    if (!activeInHierarchy_) return;
    // Goes by index and rereads the size, since a handler may add components and so move the
    // vector's storage.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.destroyRequested_) continue;
        GuardCallback("message handler", [&] { c.Type().Deliver(c, message, arg); });
    }
}

}  // namespace sb
