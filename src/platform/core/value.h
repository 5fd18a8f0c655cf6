#pragma once

#include <string>
#include <type_traits>
#include <variant>

namespace sb {

/// An argument given to an operation: from a scene file's event listener, a button, or an event's
/// own value. Enumerations travel as int.
using Value = std::variant<std::monostate, bool, int, float, std::string>;

/// Converts a Value to the parameter type of an operation; numbers convert between each other.
template <class A>
A ValueAs(const Value& value) {
    using Plain = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<Plain, std::string>) {
        if (const auto* s = std::get_if<std::string>(&value)) return *s;
        return {};
    } else if constexpr (std::is_same_v<Plain, bool>) {
        if (const auto* b = std::get_if<bool>(&value)) return *b;
        if (const auto* i = std::get_if<int>(&value)) return *i != 0;
        if (const auto* f = std::get_if<float>(&value)) return *f != 0.0f;
        return false;
    } else {
        static_assert(std::is_arithmetic_v<Plain> || std::is_enum_v<Plain>,
                      "operation arguments are bool, int, float, an enumeration or a string");
        if (const auto* i = std::get_if<int>(&value)) return static_cast<Plain>(*i);
        if (const auto* f = std::get_if<float>(&value)) return static_cast<Plain>(*f);
        if (const auto* b = std::get_if<bool>(&value)) return static_cast<Plain>(*b ? 1 : 0);
        return Plain{};
    }
}

/// Wraps a typed value as a Value.
template <class A>
Value ToValue(const A& a) {
    using Plain = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<Plain, std::string>) {
        return Value{a};
    } else if constexpr (std::is_same_v<Plain, bool>) {
        return Value{a};
    } else if constexpr (std::is_floating_point_v<Plain>) {
        return Value{static_cast<float>(a)};
    } else {
        return Value{static_cast<int>(a)};
    }
}

}  // namespace sb
