#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sb {

/// Base64 with the standard alphabet, "=" padding and no line breaks.
class Base64 {
  public:
    static std::string Encode(std::span<const uint8_t> bytes);
    /// Nothing for text that is not such Base64 (wrong length, stray characters or padding).
    static std::optional<std::vector<uint8_t>> Decode(std::string_view text);
};

}  // namespace sb
