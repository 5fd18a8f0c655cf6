#pragma once

namespace sb {

/// The health a hit of `damage` takes: a hit never heals, so an amount below zero (or not a
/// number) takes nothing.
inline float DamageAmount(float damage) {
    return damage > 0.0f ? damage : 0.0f;
}

}  // namespace sb
