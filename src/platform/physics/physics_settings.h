#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/layers.h"

namespace sb {

/// The project's physics settings and the layer collision matrix. Read from `physics.json` in
/// the assets folder (all keys optional):
/// `{"ignoreLayerCollisions": [["Player", "PlayerBullet"]], "queriesHitTriggers": true,
///   "queriesStartInColliders": true, "velocityIterations": 8, "positionIterations": 3,
///   "layerMeetsOnly": {"EnemyNotice": ["Player"]}, "continuousCollision": true}`.
/// `continuousCollision` is Box2D's time-of-impact pass, which keeps fast bodies from crossing
/// thin colliders within one step; off, where nothing is that fast, it saves its cost.
/// `layerMeetsOnly` gives a layer the only layers it collides with (applied after the ignored
/// pairs): Box2D then never pairs its colliders with any other, which for a crowd's wide
/// triggers is most of the contacts. The triggers on such a layer are also kept out of Box2D's
/// broad phase altogether (see TriggerTree): only the colliders of the layers they meet look
/// for them, so the layer suits wide triggers that meet a few colliders. A value that does not
/// fit is logged and its default kept.
class PhysicsSettings {
  public:
    PhysicsSettings();

    void Load(const std::filesystem::path& file, const Layers& layers);

    bool Collides(int a, int b) const { return (matrix_[a] & (1u << b)) != 0; }
    void SetCollides(int a, int b, bool collide);
    /// The layers that collide with `layer` (a valid layer), as bits.
    uint32_t MaskOf(int layer) const { return matrix_[layer]; }
    /// The layers named in `layerMeetsOnly`, as bits: their triggers are kept apart.
    bool KeepsApart(int layer) const { return (apartLayers_ & (1u << layer)) != 0; }

    bool hitTriggers = true;
    bool startInColliders = true;
    int velocityIterations = 8;
    int positionIterations = 3;
    bool continuousCollision = true;

  private:
    void ReadIgnoredPairs(const nlohmann::json& pairs, const std::filesystem::path& file,
                          const Layers& layers);
    void ReadMeetsOnly(const nlohmann::json& rows, const std::filesystem::path& file,
                       const Layers& layers);

    std::array<uint32_t, Layers::kCount> matrix_{};
    uint32_t apartLayers_ = 0;
};

}  // namespace sb
