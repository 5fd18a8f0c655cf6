#pragma once

#include <string>

#include "platform/scene/field_codec.h"

namespace sb {

/// A picture by name: the file assets/sprites/NAME.png. An empty name is no sprite.
struct Sprite {
    std::string name;

    explicit operator bool() const { return !name.empty(); }
    bool operator==(const Sprite&) const = default;
};

/// A sprite field: the sprite's name, or null for none. A name without a file logs an error
/// naming it; the name is kept, so the drawing shows nothing there rather than failing.
template <>
struct FieldCodec<Sprite> {
    static void Read(Sprite& out, const FieldReader& in);
};

}  // namespace sb
