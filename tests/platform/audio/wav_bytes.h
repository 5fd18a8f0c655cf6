#pragma once

#include <cstdint>
#include <string>

namespace sb::testing {

/// A little-endian unsigned value as bytes.
inline std::string LittleEndian(uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

/// A RIFF chunk: tag, size, body and the pad byte that odd sizes get.
inline std::string Chunk(const std::string& tag, const std::string& body) {
    std::string out = tag + LittleEndian(static_cast<uint32_t>(body.size()), 4) + body;
    if (body.size() % 2) out.push_back('\0');
    return out;
}

inline std::string FormatChunk(int channels, int sampleRate, int bits, int format = 1) {
    const int block = channels * bits / 8;
    return Chunk("fmt ", LittleEndian(format, 2) + LittleEndian(channels, 2) +
                             LittleEndian(sampleRate, 4) + LittleEndian(sampleRate * block, 4) +
                             LittleEndian(block, 2) + LittleEndian(bits, 2));
}

inline std::string Riff(const std::string& chunks) {
    return "RIFF" + LittleEndian(static_cast<uint32_t>(chunks.size() + 4), 4) + "WAVE" + chunks;
}

/// A silent 16-bit PCM file of `seconds` at `sampleRate`.
inline std::string SilentWav(double seconds, int sampleRate = 8000, int channels = 1) {
    const auto frames = static_cast<size_t>(seconds * sampleRate + 0.5);
    return Riff(FormatChunk(channels, sampleRate, 16) +
                Chunk("data", std::string(frames * channels * 2, '\0')));
}

}  // namespace sb::testing
