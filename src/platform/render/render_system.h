#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine_service.h"
#include "platform/core/weak.h"

namespace sb {

class CameraShake;
class SpriteRenderer;

/// What the drawing needs to know beyond single components: the one camera-shake effect and
/// the order sprites are drawn in. Headless, nothing is drawn; the state is the same.
class RenderSystem : public EngineService {
  public:
    explicit RenderSystem(Engine& engine) : EngineService(engine, ServiceRank::kRender) {}

    /// The live shake effect (the one that became live last), or null.
    CameraShake* ShakeInstance();

    /// Shown sprites (live renderers with a sprite) by sorting layer, then sorting order,
    /// then creation order.
    std::vector<SpriteRenderer*> SpritesInDrawOrder() const;

    /// Whether `assets/sprites/NAME.png` is there. A sprite found once is not looked for on
    /// disk again: every copy of a template names its sprites, and copies come by the hundred.
    bool HasSpriteFile(std::string_view name);

  private:
    friend class CameraShake;
    void OfferShakeInstance(CameraShake& shake);
    void WithdrawShakeInstance(CameraShake& shake);

    Weak<CameraShake> shake_;
    std::set<std::string, std::less<>> foundSprites_;
};

}  // namespace sb
