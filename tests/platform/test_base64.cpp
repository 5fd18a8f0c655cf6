/*
 * Checks Base64 in both directions: known pairs, round trips at growing lengths, and malformed
 * text, for which Decode returns an empty optional.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/nrbf/base64.h"

namespace sb {
namespace {

std::vector<uint8_t> Of(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(Base64, EncodesTheStandardVectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(Base64::Encode(Of(plain)), encoded);
        EXPECT_EQ(Base64::Decode(encoded), Of(plain));
    }
    // These bits split into the six-bit values 62, 63, 62, 63, which reach the last two characters
    // of the alphabet.
    const std::vector<uint8_t> high{0xFB, 0xFF, 0xBF};
    EXPECT_EQ(Base64::Encode(high), "+/+/");
}

TEST(Base64, RoundTripsEveryByteAtEveryLength) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 300; ++i) {
        const std::string text = Base64::Encode(bytes);
        EXPECT_EQ(text.find('\n'), std::string::npos);
        EXPECT_EQ(Base64::Decode(text), bytes);
        // 37 is odd, so 256 steps in a row visit each byte value once. The lengths tested run from
        // 0 to 299.
        bytes.push_back(static_cast<uint8_t>(i * 37 + 11));
    }
}

TEST(Base64, RejectsTextThatIsNotBase64) {
    // Covers missing, excess and misplaced padding, white space, and the URL-safe characters - and
    // _.
    for (const char* bad :
         {"Zg=", "Zg", "Z===", "Zm9v\n", "Zm 9", "Zg==Zg==", "=Zg=", "Zm9-", "Zm9_"}) {
        EXPECT_FALSE(Base64::Decode(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace sb
