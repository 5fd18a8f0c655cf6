/*
 * Keeps the chosen quality level within range and gives each level its name.
 */
#include "platform/services/quality_settings.h"

#include <string>

#include "platform/core/log.h"

namespace sb {

namespace {

constexpr std::array<std::string_view, QualitySettings::kLevelCount> kNames{"Low", "Medium", "High",
                                                                            "Ultra"};

}  // namespace

bool QualitySettings::SetQualityLevel(int level) {
    // The range check keeps level_ a valid index into kNames.
    if (level < 0 || level >= kLevelCount) {
        Log::Warning("Quality level " + std::to_string(level) + " is not one of 0 to 3; it stays " +
                     std::to_string(level_));
        return false;
    }
    level_ = level;
    return true;
}

std::string_view QualitySettings::LevelName(int level) {
    // An unknown level, for instance 4, gives an empty name instead of reading past the table.
    return level >= 0 && level < kLevelCount ? kNames[level] : std::string_view{};
}

}  // namespace sb
