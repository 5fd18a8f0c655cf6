#pragma once

#include <array>
#include <string_view>

#include "platform/core/engine_service.h"

namespace sb {

/// The engine's graphics quality level, 0 (lowest) to 3 (highest). The drawing reads it to
/// choose how much to draw; headless, it is only kept.
class QualitySettings : public EngineService {
  public:
    static constexpr int kLevelCount = 4;

    explicit QualitySettings(Engine& engine) : EngineService(engine, ServiceRank::kQuality) {}

    /// Levels outside 0 to 3 are refused with a warning; the level stays as it was.
    bool SetQualityLevel(int level);
    int QualityLevel() const { return level_; }
    static std::string_view LevelName(int level);

  private:
    /// New installs start at the top level, as a person would expect a fresh game to look.
    int level_ = kLevelCount - 1;
};

}  // namespace sb
