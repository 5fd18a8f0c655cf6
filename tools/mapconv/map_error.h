#pragma once

#include <stdexcept>
#include <string>

namespace sb::mapconv {

/// A map that cannot become a scene: the message names the map file, and the line and column
/// of the offending character when there is one (both counted from 1; 0 leaves them out).
class MapError : public std::runtime_error {
  public:
    MapError(const std::string& file, int line, int column, const std::string& why)
        : std::runtime_error(Describe(file, line, column, why)) {}

  private:
    static std::string Describe(const std::string& file, int line, int column,
                                const std::string& why) {
        std::string where = file;
        if (line > 0) where += ':' + std::to_string(line);
        if (line > 0 && column > 0) where += ':' + std::to_string(column);
        return where + ": " + why;
    }
};

}  // namespace sb::mapconv
