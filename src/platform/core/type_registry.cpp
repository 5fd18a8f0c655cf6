#include "platform/core/type_registry.h"

#include <algorithm>

#include "platform/core/component.h"

namespace sb {

const ComponentType* ComponentType::Base() const {
    if (!baseResolved_) {
        base_ = baseType_ == std::type_index(typeid(void)) ? nullptr
                                                           : TypeRegistry::Get().Find(baseType_);
        baseResolved_ = true;
    }
    return base_;
}

bool ComponentType::IsA(const ComponentType& other) const {
    for (const ComponentType* t = this; t; t = t->Base()) {
        if (t == &other) return true;
    }
    return false;
}

const FieldInfo* ComponentType::FindField(std::string_view name) const {
    for (const ComponentType* t = this; t; t = t->Base()) {
        for (const FieldInfo& f : t->fields_) {
            if (f.name == name) return &f;
        }
    }
    return nullptr;
}

const OperationInfo* ComponentType::FindOperation(std::string_view name) const {
    for (const ComponentType* t = this; t; t = t->Base()) {
        for (const OperationInfo& op : t->operations_) {
            if (op.name == name) return &op;
        }
    }
    return nullptr;
}

bool ComponentType::Deliver(Component& component, MessageId id, MessageArg arg) const {
    // A derived type's handler of the same name replaces its base's.
    for (const ComponentType* t = this; t; t = t->Base()) {
        for (const MessageHandler& h : t->messages_) {
            if (h.id == id) {
                h.call(component, arg);
                return true;
            }
        }
    }
    return false;
}

std::vector<std::string> ComponentType::FieldNames() const {
    std::vector<std::string> names;
    for (const ComponentType* t = this; t; t = t->Base()) {
        for (const FieldInfo& f : t->fields_) names.push_back(f.name);
    }
    return names;
}

TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry registry;
    return registry;
}

const ComponentType* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second.get();
}

ComponentType& TypeRegistry::Add(std::string name, std::type_index type) {
    auto& slot = byType_[type];
    if (!slot || slot->Name() != name) slot = std::make_unique<ComponentType>(name, type);
    byName_[name] = slot.get();
    return *slot;
}

const ComponentType& TypeRegistry::Unregistered(std::type_index type) {
    auto& slot = byType_[type];
    if (!slot) slot = std::make_unique<ComponentType>(type.name(), type);
    return *slot;
}

std::vector<std::string> TypeRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, type] : byName_) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace sb
