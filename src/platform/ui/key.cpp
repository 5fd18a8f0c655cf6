/*
 * Translates keys to names and back through one table in which a name's position is its key's
 * number. The scene codec reads through the same table, so a key added to the enum needs its name
 * at the matching place, or the names after it shift to other keys.
 */
#include "platform/ui/key.h"

#include <array>
#include <string>
#include <vector>

namespace sb {

namespace {

// In the order of Key.
// clang-format off
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4",
    "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Space", "Return", "Escape", "Tab", "Backspace",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "GamepadA", "GamepadB", "GamepadX", "GamepadY", "GamepadStart", "GamepadBack",
    "GamepadLeftShoulder", "GamepadRightShoulder",
    "GamepadDpadUp", "GamepadDpadDown", "GamepadDpadLeft", "GamepadDpadRight",
};
// clang-format on

std::vector<EnumName> MakeKeyNames() {
    std::vector<EnumName> names;
    names.reserve(kNames.size());
    // The position becomes the number, so "None" gets 0 and "A" gets 1.
    for (int i = 0; i < kKeyCount; ++i) names.push_back({kNames[static_cast<size_t>(i)], i});
    return names;
}

}  // namespace

std::string_view KeyName(Key key) {
    const int index = static_cast<int>(key);
    // A Key cast from a stray number must not index past the table, so it reads as "None".
    if (index < 0 || index >= kKeyCount) return "None";
    return kNames[static_cast<size_t>(index)];
}

std::optional<Key> KeyFromName(std::string_view name) {
    for (int i = 0; i < kKeyCount; ++i) {
        // Only an exact match counts: "A" gives key 1, while "a" gives nullopt.
        if (kNames[static_cast<size_t>(i)] == name) return static_cast<Key>(i);
    }
    return std::nullopt;
}

std::span<const EnumName> EnumNames<Key>::Values() {
    // Built on the first call and kept from then on, because the returned span points into the
    // vector and would dangle if it were an ordinary local.
    static const std::vector<EnumName> names = MakeKeyNames();
    return names;
}

void FieldCodec<Key>::Read(Key& out, const FieldReader& in) {
    const int value = ReadEnumValue(in, EnumNames<Key>::Values());
    // Checked before the cast, since a number outside the table would make a Key that has no name.
    if (value < 0 || value >= kKeyCount) in.Fail("no key numbered " + std::to_string(value));
    out = static_cast<Key>(value);
}

std::span<const EnumName> EnumNames<GamepadStick>::Values() {
    static constexpr std::array<EnumName, 3> names{{{"None", 0}, {"Left", 1}, {"Right", 2}}};
    return names;
}

}  // namespace sb
