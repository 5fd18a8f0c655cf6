#include "platform/render/hit_flash.h"

#include "platform/core/weak.h"
#include "platform/render/sprite_renderer.h"

namespace sb {

Routine HitFlash(SpriteRenderer& renderer, Color flashColor, Color returnColor, float seconds) {
    // Held weakly: the renderer may sit on a child destroyed before the flash ends.
    const Weak<SpriteRenderer> target(&renderer);
    if (target) target->SetColor(flashColor);
    co_await Wait::Seconds(seconds);
    if (target) target->SetColor(returnColor);
}

}  // namespace sb
