#pragma once

#include "platform/core/math.h"
#include "platform/core/routine.h"

namespace sb {

class SpriteRenderer;

/// Tints `renderer` with `flashColor` at once and gives it `returnColor` after `seconds` of game
/// time; run it on the component that was hit (StartRoutine), so it stops with that component.
/// A renderer destroyed meanwhile is left alone.
///
///     StartRoutine(HitFlash(*spriteRenderer, kHitTint, originalColor, flashTimer));
Routine HitFlash(SpriteRenderer& renderer, Color flashColor, Color returnColor, float seconds);

}  // namespace sb
