/*
 * Converts bytes to Base64 text and back, three bytes to four characters at a time. Each group
 * passes through a 24-bit integer with its first byte on top. Encoding indexes the alphabet;
 * decoding uses a reverse table built from it at compile time, and returns the whole result or
 * nothing.
 */
#include "platform/nrbf/base64.h"

#include <array>

namespace sb {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> MakeReverse() {
    std::array<int8_t, 256> table{};
    // Characters outside the alphabet, '=' included, keep -1 and so read as invalid.
    table.fill(-1);
    for (int i = 0; i < 64; ++i) table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
    return table;
}

constexpr auto kReverse = MakeReverse();

}  // namespace

std::string Base64::Encode(std::span<const uint8_t> bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += kAlphabet[(group >> 6) & 63];
        text += kAlphabet[group & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        // Missing bytes count as zero bits: one leftover byte gives two characters and "==", two
        // give three and "=".
        const uint32_t group = (bytes[i] << 16) | (rest == 2 ? bytes[i + 1] << 8 : 0);
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

std::optional<std::vector<uint8_t>> Base64::Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    // A non-empty text has at least four characters here, so size() - 2 stays in range.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const size_t digits = last ? 4 - padding : 4;
        uint32_t group = 0;
        for (size_t k = 0; k < 4; ++k) {
            int8_t value = 0;
            // Only the counted padding skips the lookup; '=' anywhere else fails it.
            if (k < digits) {
                value = kReverse[static_cast<uint8_t>(text[i + k])];
                if (value < 0) return std::nullopt;
            }
            group = (group << 6) | static_cast<uint32_t>(value);
        }
        bytes.push_back(static_cast<uint8_t>(group >> 16));
        // "TWE=" has three digits and gives two bytes, 0x4D and 0x61.
        if (digits > 2) bytes.push_back(static_cast<uint8_t>(group >> 8));
        if (digits > 3) bytes.push_back(static_cast<uint8_t>(group));
    }
    return bytes;
}

}  // namespace sb
