#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "platform/scene/field_codec.h"

namespace sb {

/// A keyboard key or a gamepad button, device-neutral: the window back end turns its device
/// codes into these, and scene files name them ("F", "Escape", "UpArrow", "GamepadA").
/// Gamepad buttons are keys so that one binding list serves the keyboard and the pad.
enum class Key {
    None = 0,
    // clang-format off
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    // clang-format on
    Space,
    Return,
    Escape,
    Tab,
    Backspace,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    GamepadA,
    GamepadB,
    GamepadX,
    GamepadY,
    GamepadStart,
    GamepadBack,
    GamepadLeftShoulder,
    GamepadRightShoulder,
    GamepadDpadUp,
    GamepadDpadDown,
    GamepadDpadLeft,
    GamepadDpadRight,
    Count  // not a key: the number of keys
};

constexpr int kKeyCount = static_cast<int>(Key::Count);

/// The two analogue sticks of a gamepad; a virtual joystick may follow one of them.
enum class GamepadStick { None = 0, Left, Right };

/// The key's name as scene files write it ("F", "UpArrow"); "None" for Key::None.
std::string_view KeyName(Key key);
/// The key of that name, or nothing for an unknown name.
std::optional<Key> KeyFromName(std::string_view name);

template <>
struct EnumNames<Key> {
    static std::span<const EnumName> Values();
};
/// A key by name or number; a number outside the keys fails like an unknown name.
template <>
struct FieldCodec<Key> {
    static void Read(Key& out, const FieldReader& in);
};
template <>
struct EnumNames<GamepadStick> {
    static std::span<const EnumName> Values();
};

}  // namespace sb
