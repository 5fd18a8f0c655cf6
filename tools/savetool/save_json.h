#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/player_save_state.h"

namespace sb::savetool {

/// One JSON object with the 22 fields by name, in file order: weapon entries as objects of
/// their 5 fields (null when missing), enumerations as integers. Floats print in their
/// shortest exact form.
std::string ToJson(const PlayerSaveState& state);

/// The inverse. Absent fields keep their construction values; an unknown field, a value of the
/// wrong kind or a number out of range gives nothing and a one-line `error`. Values the file
/// format holds but the game takes only in part (a difficulty outside 0 to 3) are written as
/// given, with a line in `warnings`.
std::optional<PlayerSaveState> FromJson(std::string_view text, std::string& error,
                                        std::vector<std::string>& warnings);

}  // namespace sb::savetool
