#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>

#include "platform/core/component.h"
#include "platform/core/message.h"
#include "platform/core/type_registry.h"
#include "platform/core/value.h"
#include "platform/scene/field_codec.h"

namespace sb {

/// Fills a component type's entry: its scene fields, its public operations and its named-message
/// handlers, in one table per type (see SB_REGISTER_COMPONENT).
template <class T>
class TypeBuilder {
  public:
    /// The component type being described (what SB_FIELD names members of).
    using Self = T;

    explicit TypeBuilder(ComponentType& type) : type_(type) {}

    /// A field set from scene files, read with FieldCodec<F>.
    template <class F>
    TypeBuilder& Field(std::string name, F T::*member) {
        type_.fields_.push_back({std::move(name),
                                 [member](Component& c, const FieldReader& in) {
                                     FieldCodec<F>::Read(static_cast<T&>(c).*member, in);
                                 },
                                 {}});
        return *this;
    }

    /// A field set from scene files through the component's own accessors (for components that
    /// must hear of each edit); the reader starts from the getter's value.
    template <class F, class C>
    TypeBuilder& Field(std::string name, F (C::*getter)() const, void (C::*setter)(F)) {
        static_assert(std::is_base_of_v<C, T>);
        type_.fields_.push_back({std::move(name),
                                 [getter, setter](Component& c, const FieldReader& in) {
                                     C& self = static_cast<T&>(c);
                                     F value = (self.*getter)();
                                     FieldCodec<F>::Read(value, in);
                                     (self.*setter)(value);
                                 },
                                 {}});
        return *this;
    }

    /// A reference field the component cannot work without (an object, component, template
    /// or transform): once a scene is built, each one left unset logs a warning naming the
    /// object and the field.
    template <class F>
    TypeBuilder& RequiredField(std::string name, F T::*member) {
        static_assert(std::is_constructible_v<bool, const F&>, "a reference that tests as set");
        Field(std::move(name), member);
        type_.fields_.back().isUnset = [member](const Component& c) {
            return !static_cast<bool>(static_cast<const T&>(c).*member);
        };
        return *this;
    }

    /// T derives from B and inherits B's fields, operations and message handlers.
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        type_.baseType_ = std::type_index(typeid(B));
        return *this;
    }

    /// A public operation for scene wiring and buttons.
    TypeBuilder& Operation(std::string name, void (T::*method)()) {
        type_.operations_.push_back({std::move(name), false, [method](Component& c, const Value&) {
                                         (static_cast<T&>(c).*method)();
                                     }});
        return *this;
    }
    template <class A>
    TypeBuilder& Operation(std::string name, void (T::*method)(A)) {
        type_.operations_.push_back({std::move(name), true, [method](Component& c, const Value& v) {
                                         (static_cast<T&>(c).*method)(ValueAs<A>(v));
                                     }});
        return *this;
    }

    /// A handler for the named message; it takes the message's value as A (or nothing).
    template <class A>
    TypeBuilder& Message(std::string_view name, void (T::*method)(A)) {
        type_.messages_.push_back({MessageId(name), [method](Component& c, MessageArg arg) {
                                       using Plain = std::remove_cvref_t<A>;
                                       T& self = static_cast<T&>(c);
                                       if constexpr (std::is_same_v<Plain, bool>)
                                           (self.*method)(arg.AsBool());
                                       else if constexpr (std::is_floating_point_v<Plain>)
                                           (self.*method)(arg.AsFloat());
                                       else
                                           (self.*method)(static_cast<Plain>(arg.AsInt()));
                                   }});
        return *this;
    }
    TypeBuilder& Message(std::string_view name, void (T::*method)()) {
        type_.messages_.push_back({MessageId(name), [method](Component& c, MessageArg) {
                                       (static_cast<T&>(c).*method)();
                                   }});
        return *this;
    }

  private:
    ComponentType& type_;
};

/// The component type a TypeBuilder (or a reference to one) describes.
template <class Builder>
using DescribedType = typename std::remove_reference_t<Builder>::Self;

/// Registers T under `name` before main: its factory, per-frame hooks and its table.
template <class T>
struct TypeRegistration {
    TypeRegistration(const char* name, void (*describe)(TypeBuilder<T>&)) {
        ComponentType& type = TypeRegistry::Get().Add(name, std::type_index(typeid(T)));
        Fill(type);
        TypeBuilder<T> builder(type);
        describe(builder);
    }

  private:
    static void Fill(ComponentType& type);
};

template <class T>
void TypeRegistration<T>::Fill(ComponentType& type) {
    type.factory_ = [] { return std::unique_ptr<Component>(new T()); };
    type.hooks_ = HookMaskOf<T>();
}

}  // namespace sb

/// Registers a component type for scene files, in its own source file:
///
///     SB_REGISTER_COMPONENT(Door) {
///         type.Field(SB_FIELD(speed)).Field("isOpen", &Door::opened)
///             .Operation("Open", &Door::Open);
///     }
#define SB_REGISTER_COMPONENT(T)                                                                 \
    static void SbDescribe_##T(::sb::TypeBuilder<T>& type);                                      \
    [[maybe_unused]] static const ::sb::TypeRegistration<T> sbRegistration_##T(#T,               \
                                                                               &SbDescribe_##T); \
    static void SbDescribe_##T([[maybe_unused]] ::sb::TypeBuilder<T>& type)

/// A field whose scene name is the member's own name, inside SB_REGISTER_COMPONENT:
/// `type.Field(SB_FIELD(speed))` stands for `type.Field("speed", &Door::speed)`.
// clang-format off
#define SB_FIELD(member) #member, &::sb::DescribedType<decltype(type)>::member
// clang-format on
