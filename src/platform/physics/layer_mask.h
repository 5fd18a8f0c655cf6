#pragma once

#include <cstdint>

#include "platform/scene/field_codec.h"

namespace sb {

/// A set of object layers (bit n stands for layer n), for ray casts, overlap queries, particle
/// collisions and the obstacle grid.
struct LayerMask {
    static constexpr uint32_t kAll = 0xFFFFFFFFu;

    uint32_t bits = kAll;

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(uint32_t value) : bits(value) {}
    static constexpr LayerMask None() { return LayerMask(0); }
    static constexpr LayerMask Only(int layer) { return LayerMask(Bit(layer)); }

    constexpr bool Contains(int layer) const { return (bits & Bit(layer)) != 0; }
    constexpr LayerMask With(int layer) const { return LayerMask(bits | Bit(layer)); }
    constexpr LayerMask Without(int layer) const { return LayerMask(bits & ~Bit(layer)); }
    constexpr bool operator==(const LayerMask&) const = default;

  private:
    static constexpr uint32_t Bit(int layer) {
        return layer >= 0 && layer < 32 ? (1u << layer) : 0u;
    }
};

/// A layer mask in a scene file: a list of layer names or numbers (`["Enemy", "Walls"]`), one
/// name, or the mask as a whole number (-1 for every layer).
template <>
struct FieldCodec<LayerMask> {
    static void Read(LayerMask& out, const FieldReader& in);
};

}  // namespace sb
