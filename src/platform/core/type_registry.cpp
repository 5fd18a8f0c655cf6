/*
 * Holds the descriptions of component types, found by name or by C++ type, and answers questions
 * about fields, operations and messages by walking from a type up its bases. byType_ owns the
 * descriptions and byName_ points into them. An entry made by Unregistered is in byType_ only,
 * which is how IsRegistered tells it apart. Conflicting registrations do not fail at once: Add
 * records them and still returns a usable description, and CheckConflicts later throws one error
 * listing them all.
 */
#include "platform/core/type_registry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "platform/core/component.h"

namespace sb {

namespace {

/// The C++ name of a type, as a person reads it.
std::string ReadableName(std::type_index type) {
    // __cxa_demangle returns a malloc'd buffer, hence std::free; if it fails, the raw type name is
    // used.
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && readable ? readable.get() : type.name();
}

}  // namespace

// The base is looked up on first use and the answer is kept, even when it is null. A base type
// must therefore be registered before anything walks this type's chain; typeid(void) stands for no
// base.
const ComponentType* ComponentType::Base() const {
    if (!baseResolved_) {
        base_ = baseType_ == std::type_index(typeid(void)) ? nullptr
                                                           : TypeRegistry::Get().Find(baseType_);
        baseResolved_ = true;
    }
    return base_;
}

// Compares addresses, which works because the registry hands out one description per registered
// type. A type counts as being itself.
bool ComponentType::IsA(const ComponentType& other) const {
    for (const ComponentType* t = this; t; t = t->Base()) {
        if (t == &other) return true;
    }
    return false;
}

// The most derived type is searched first, so its field hides a base field of the same name.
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

// Only the first match runs, and a base handler is not called after it. False means that no type
// in the chain handles the message.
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

// Names come derived type first, then its bases; a name declared at two levels appears twice.
std::vector<std::string> ComponentType::FieldNames() const {
    std::vector<std::string> names;
    for (const ComponentType* t = this; t; t = t->Base()) {
        for (const FieldInfo& f : t->fields_) names.push_back(f.name);
    }
    return names;
}

std::vector<std::string> ComponentType::UnsetReferences(const Component& component) const {
    std::vector<std::string> unset;
    for (const ComponentType* t = this; t; t = t->Base()) {
        for (const FieldInfo& f : t->fields_) {
            // Fields without an isUnset check are skipped and so never reported.
            if (f.isUnset && f.isUnset(component)) unset.push_back(f.name);
        }
    }
    return unset;
}

// The registry is built on the first call, so registrations made during static initialization can
// use it in whatever order they run.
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

// The name is checked before the type, so the same type added twice under one name is reported by
// the first branch, with that type on both sides of the message.
ComponentType& TypeRegistry::Add(std::string name, std::type_index type) {
    if (const ComponentType* taken = Find(name)) {
        std::string conflict = "component name '" + name + "' registered for both " +
                               ReadableName(taken->TypeIndex()) + " and " + ReadableName(type);
        return Refuse(std::move(conflict), std::move(name), type);
    }
    if (IsRegistered(type)) {
        std::string conflict = "component type " + ReadableName(type) + " registered twice, as '" +
                               byType_.at(type)->Name() + "' and as '" + name + "'";
        return Refuse(std::move(conflict), std::move(name), type);
    }
    // An entry made for the type before it registered (Unregistered) gives way.
    auto& slot = byType_[type];
    // The assignment destroys any earlier entry, so a reference that Unregistered gave out for
    // this type must not be used past this point.
    slot = std::make_unique<ComponentType>(name, type);
    byName_[name] = slot.get();
    return *slot;
}

// Having an entry is not enough: looking up its name must lead back to that same entry, which
// fails for one made by Unregistered.
bool TypeRegistry::IsRegistered(std::type_index type) const {
    const ComponentType* known = Find(type);
    return known && Find(known->Name()) == known;
}

// The caller gets a real description to fill in, but it enters neither map, so lookups keep
// finding the first registration. refused_ owns it, which keeps the returned reference valid.
ComponentType& TypeRegistry::Refuse(std::string conflict, std::string name, std::type_index type) {
    conflicts_.push_back(std::move(conflict));
    refused_.push_back(std::make_unique<ComponentType>(std::move(name), type));
    return *refused_.back();
}

// Has an effect only once the registrations have run, since it sees just the conflicts recorded so
// far.
void TypeRegistry::CheckConflicts() const {
    if (conflicts_.empty()) return;
    std::string message = "component registrations conflict:";
    for (const std::string& conflict : conflicts_) message += "\n  " + conflict;
    throw std::logic_error(message);
}

// Returns the existing description if the type has one; otherwise it makes an entry under the raw
// C++ name, which later calls reuse.
const ComponentType& TypeRegistry::Unregistered(std::type_index type) {
    auto& slot = byType_[type];
    if (!slot) slot = std::make_unique<ComponentType>(type.name(), type);
    return *slot;
}

std::vector<std::string> TypeRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, type] : byName_) names.push_back(name);
    // Sorting makes the result independent of the map's own order.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace sb
