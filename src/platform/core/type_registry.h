#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/message.h"
#include "platform/core/value.h"

namespace sb {

class Component;
class FieldReader;

/// One scene-file field of a component type.
struct FieldInfo {
    std::string name;
    std::function<void(Component&, const FieldReader&)> read;
    /// For a reference the component cannot work without: true while it is unset. Empty for
    /// fields that may stay unset.
    std::function<bool(const Component&)> isUnset;
};

/// A public operation callable by name from scene wiring and buttons.
struct OperationInfo {
    std::string name;
    bool takesArgument = false;
    std::function<void(Component&, const Value&)> call;
};

struct MessageHandler {
    MessageId id;
    std::function<void(Component&, MessageArg)> call;
};

/// What the engine knows of a component type: its name, a factory, its fields, operations and
/// named-message handlers, and its base type (whose fields and operations it inherits).
class ComponentType {
  public:
    ComponentType(std::string name, std::type_index type) : name_(std::move(name)), type_(type) {}

    const std::string& Name() const { return name_; }
    std::type_index TypeIndex() const { return type_; }
    bool CanCreate() const { return static_cast<bool>(factory_); }
    std::unique_ptr<Component> Create() const { return factory_(); }
    uint32_t Hooks() const { return hooks_; }
    const ComponentType* Base() const;
    /// True when this type is `other` or derives from it.
    bool IsA(const ComponentType& other) const;

    const FieldInfo* FindField(std::string_view name) const;
    const OperationInfo* FindOperation(std::string_view name) const;
    /// Runs this type's handlers (and its bases') for the message; false when there are none.
    bool Deliver(Component& component, MessageId id, MessageArg arg) const;
    std::vector<std::string> FieldNames() const;
    /// The required references (RequiredField) that `component` has left unset.
    std::vector<std::string> UnsetReferences(const Component& component) const;

  private:
    template <class T>
    friend class TypeBuilder;
    template <class T>
    friend struct TypeRegistration;
    friend class TypeRegistry;

    std::string name_;
    std::type_index type_;
    std::function<std::unique_ptr<Component>()> factory_;
    uint32_t hooks_ = 0;
    std::type_index baseType_ = typeid(void);
    mutable const ComponentType* base_ = nullptr;
    mutable bool baseResolved_ = false;
    std::vector<FieldInfo> fields_;
    std::vector<OperationInfo> operations_;
    std::vector<MessageHandler> messages_;
};

/// Every component type the engine can build from scene files. Types register themselves from
/// their own source file (SB_REGISTER_COMPONENT); the table is filled before main and only read
/// afterwards. A name taken by two types, or a type registered twice, keeps its first entry and
/// is recorded as a conflict, which stops every engine from starting (CheckConflicts).
class TypeRegistry {
  public:
    /// The program's registry, filled before main.
    static TypeRegistry& Get();
    TypeRegistry() = default;
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(std::type_index type) const;
    /// The registered type of T, or a plain unnamed entry for types made only in code.
    template <class T>
    const ComponentType& TypeOf() {
        if (const ComponentType* known = Find(std::type_index(typeid(T)))) return *known;
        return Unregistered(typeid(T));
    }
    /// The entry to describe the type in; after a conflict, a spare one that nothing reads.
    ComponentType& Add(std::string name, std::type_index type);
    std::vector<std::string> Names() const;
    /// One line per conflicting registration, naming both sides.
    const std::vector<std::string>& Conflicts() const { return conflicts_; }
    /// Throws std::logic_error listing every conflict; nothing when there is none.
    void CheckConflicts() const;

  private:
    const ComponentType& Unregistered(std::type_index type);
    bool IsRegistered(std::type_index type) const;
    ComponentType& Refuse(std::string conflict, std::string name, std::type_index type);

    std::unordered_map<std::string, ComponentType*> byName_;
    std::unordered_map<std::type_index, std::unique_ptr<ComponentType>> byType_;
    std::vector<std::unique_ptr<ComponentType>> refused_;
    std::vector<std::string> conflicts_;
};

}  // namespace sb
