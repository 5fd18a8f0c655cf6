#include "platform/render/render_system.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/render/camera_shake.h"
#include "platform/render/sprite_renderer.h"
#include "platform/services/asset_files.h"

namespace sb {

std::vector<SpriteRenderer*> RenderSystem::SpritesInDrawOrder() const {
    std::vector<SpriteRenderer*> sprites = GetEngine().FindObjectsOfType<SpriteRenderer>();
    std::erase_if(sprites,
                  [](const SpriteRenderer* s) { return !s->IsActiveAndEnabled() || !s->sprite; });
    std::stable_sort(sprites.begin(), sprites.end(),
                     [](const SpriteRenderer* a, const SpriteRenderer* b) {
                         if (a->sortingLayer != b->sortingLayer)
                             return a->sortingLayer < b->sortingLayer;
                         return a->sortingOrder < b->sortingOrder;
                     });
    return sprites;
}

bool RenderSystem::HasSpriteFile(std::string_view name) {
    if (foundSprites_.contains(name)) return true;
    if (!FindAssetFile(GetEngine(), "sprites", name, "png")) return false;
    foundSprites_.emplace(name);
    return true;
}

CameraShake* RenderSystem::ShakeInstance() {
    if (CameraShake* current = shake_.Get(); current && current->IsActiveAndEnabled())
        return current;
    shake_.Reset();
    // The newest went away while an older one is still live (two scenes' cameras overlapping
    // during a switch): that one takes over.
    for (CameraShake* other : GetEngine().FindObjectsOfType<CameraShake>()) {
        if (other->IsActiveAndEnabled()) {
            shake_.Reset(other);
            break;
        }
    }
    return shake_.Get();
}

void RenderSystem::OfferShakeInstance(CameraShake& shake) {
    // The newest wins, so that the next scene's camera takes over however the switch orders
    // the old scene's teardown and the new scene's start.
    shake_.Reset(&shake);
}

void RenderSystem::WithdrawShakeInstance(CameraShake& shake) {
    if (shake_.Get() == &shake) shake_.Reset();
}

}  // namespace sb
