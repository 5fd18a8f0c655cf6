#pragma once

#include <cstdint>
#include <string_view>

namespace sb {

/// The name of a message, hashed once so that sending compares numbers, not strings.
class MessageId {
  public:
    constexpr explicit MessageId(std::string_view name) : hash_(Hash(name)) {}
    constexpr bool operator==(const MessageId&) const = default;
    constexpr uint64_t Value() const { return hash_; }

  private:
    static constexpr uint64_t Hash(std::string_view name) {
        uint64_t h = 14695981039346656037ull;  // FNV-1a
        for (char c : name) {
            h ^= static_cast<unsigned char>(c);
            h *= 1099511628211ull;
        }
        return h;
    }
    uint64_t hash_;
};

/// The one value a named message carries: nothing, a whole number, a fraction or a flag.
/// Receivers taking a float accept a whole number as that amount, and the other way round.
class MessageArg {
  public:
    enum class Kind : uint8_t { None, Int, Float, Bool };

    constexpr MessageArg() = default;
    constexpr MessageArg(int value)
        : kind_(Kind::Int), int_(value) {}  // NOLINT: implicit on purpose
    constexpr MessageArg(float value) : kind_(Kind::Float), float_(value) {}      // NOLINT
    constexpr MessageArg(bool value) : kind_(Kind::Bool), int_(value ? 1 : 0) {}  // NOLINT

    constexpr Kind GetKind() const { return kind_; }
    constexpr float AsFloat() const {
        return kind_ == Kind::Float ? float_ : static_cast<float>(int_);
    }
    constexpr int AsInt() const { return kind_ == Kind::Float ? static_cast<int>(float_) : int_; }
    constexpr bool AsBool() const { return AsInt() != 0; }

  private:
    Kind kind_ = Kind::None;
    int int_ = 0;
    float float_ = 0.0f;
};

}  // namespace sb
