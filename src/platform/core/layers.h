#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sb {

/// The 32 named object layers. The first ones are the engine's own ("Default", "TransparentFX",
/// "Ignore Raycast", "Water", "UI"); a game names the others in assets/layers.json
/// (`{"8": "Player", "9": "Enemy"}`).
class Layers {
  public:
    static constexpr int kCount = 32;
    static constexpr int kIgnoreRaycast = 2;

    Layers();
    /// Adds the names of a layers file; a damaged file is reported and changes nothing.
    void LoadFile(const std::filesystem::path& file);
    void SetName(int layer, std::string name);

    std::optional<int> Find(std::string_view name) const;
    const std::string& Name(int layer) const;

  private:
    std::array<std::string, kCount> names_;
};

}  // namespace sb
