#pragma once

#include <string>
#include <utility>
#include <vector>

namespace sb {

/// The fixed table of worlds. Only the first entry's name is ever used; the number stored
/// with a world is carried for completeness and means nothing to the game.
class WorldDictionary {
  public:
    using Entry = std::pair<std::string, int>;

    static const std::vector<Entry>& Entries();
    /// "World1".
    static const std::string& FirstWorldName();
};

}  // namespace sb
