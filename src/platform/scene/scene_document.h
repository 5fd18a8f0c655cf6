#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sb {

class SceneValue;

/// A scene or template file's JSON text read into flat arrays: no allocation per value, and a
/// member is found by a binary search among its object's. Each object's members are kept in
/// key order (a key written twice keeps its last value), the order the loader reads them in.
class SceneDocument {
  public:
    enum class Kind : std::uint8_t {
        kNull,
        kBool,
        kInteger,
        kUnsigned,  ///< a whole number above the signed range's top
        kFloat,
        kString,
        kArray,
        kObject,
    };

    /// How the text is read: by the quick reader, which hands anything unusual (an error, a
    /// text with escapes beyond the plain ones or bytes beyond ASCII, a number it cannot
    /// convert exactly) to the JSON library's reader, or by that one alone (the reference the
    /// quick one is checked against).
    enum class Reading { kQuick, kLibraryOnly };

    /// Parses `text`, comments allowed, and keeps it. Throws nlohmann::json::exception for text
    /// that is not JSON, with the JSON library's own message.
    explicit SceneDocument(std::string text, Reading reading = Reading::kQuick);
    SceneDocument(const SceneDocument&) = delete;
    SceneDocument& operator=(const SceneDocument&) = delete;

    SceneValue Root() const;

    /// Orders texts as std::string_view does (byte by byte, unsigned), without a library call:
    /// keys are short and mostly differ in their first letters.
    static int CompareKeys(std::string_view a, std::string_view b) {
        const std::size_t n = a.size() < b.size() ? a.size() : b.size();
        for (std::size_t i = 0; i < n; ++i) {
            const auto x = static_cast<unsigned char>(a[i]);
            const auto y = static_cast<unsigned char>(b[i]);
            if (x != y) return x < y ? -1 : 1;
        }
        return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    }

  private:
    friend class SceneValue;
    class Reader;
    class QuickReader;

    struct Node {
        Kind kind = Kind::kNull;
        std::uint32_t size = 0;   ///< a text's length, an array's elements, an object's members
        std::uint32_t first = 0;  ///< where they start in text_, items_ or members_
        union {
            bool flag;
            std::int64_t integer;
            std::uint64_t whole;
            double real;
        } number{};
    };
    struct Member {
        std::uint32_t keyOffset = 0;
        std::uint32_t keyLength = 0;
        std::uint32_t node = 0;
    };

    std::string_view TextAt(std::uint32_t offset, std::uint32_t length) const {
        return std::string_view(text_.data() + offset, length);
    }

    std::vector<Node> nodes_;
    std::vector<std::uint32_t> items_;  ///< each array's elements, array after array
    std::vector<Member> members_;       ///< each object's members, object after object
    /// The text read, then every text or key that is not found where it stands in it (one
    /// with escapes, or all of them when the JSON library read the text).
    std::string text_;
    std::uint32_t root_ = 0;
};

}  // namespace sb
