/*
 * Builds stereo music in two float channels of equal length and writes it out. Sounds are summed
 * by Mix with no limit on the total; Peak and Rms then measure the sum, so that a caller can level
 * it with Scale before a writer takes it. The WAV writer clamps what still lies outside -1 to 1,
 * while the Ogg writer passes the samples to libvorbis as they are. Both writers leave the track
 * unchanged, so one track can go to both formats.
 */
#include "stereo_track.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>

namespace sb::music {

namespace {

void PutLittleEndian(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

/// Writes every page the stream has ready (or, with `flush`, forces the rest out).
bool WritePages(ogg_stream_state& stream, std::FILE* file, bool flush) {
    ogg_page page;
    // Pageout gives a page only once enough data has gathered; flush also gives a part-filled one.
    // Both return 0 when nothing is left, which ends the loop.
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        if (std::fwrite(page.header, 1, page.header_len, file) != size_t(page.header_len) ||
            std::fwrite(page.body, 1, page.body_len, file) != size_t(page.body_len))
            return false;
    }
    return true;
}

}  // namespace

// left_ is declared before right_ and so is built first; right_ relies on that for its size.
StereoTrack::StereoTrack(double seconds)
    : left_(static_cast<size_t>(std::max(0.0, seconds) * kRate)), right_(left_.size()) {}

void StereoTrack::Mix(const Samples& mono, double atSeconds, float gain, float pan) {
    const auto start = static_cast<long>(std::lround(atSeconds * kRate));
    // Pan -1, 0 and 1 become 0, 45 and 90 degrees. The factor 1.414 makes the centre 1.0 on both
    // sides; hard left is 1.414 and 0, the same total power.
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.14159265f;
    const float toLeft = gain * std::cos(angle) * 1.41421356f;
    const float toRight = gain * std::sin(angle) * 1.41421356f;
    for (size_t i = 0; i < mono.size(); ++i) {
        const long at = start + static_cast<long>(i);
        // A sound that starts before the track loses only its beginning.
        if (at < 0) continue;
        if (at >= static_cast<long>(left_.size())) break;
        left_[static_cast<size_t>(at)] += mono[i] * toLeft;
        right_[static_cast<size_t>(at)] += mono[i] * toRight;
    }
}

void StereoTrack::Mix(const StereoTrack& other, float gain) {
    const size_t n = std::min(Frames(), other.Frames());
    for (size_t i = 0; i < n; ++i) {
        left_[i] += other.left_[i] * gain;
        right_[i] += other.right_[i] * gain;
    }
}

float StereoTrack::Peak() const {
    float peak = 0.0f;
    for (size_t i = 0; i < Frames(); ++i)
        peak = std::max({peak, std::fabs(left_[i]), std::fabs(right_[i])});
    return peak;
}

float StereoTrack::Rms() const {
    // Summed in double, since a float total over millions of samples would lose the small squares.
    double sum = 0.0;
    for (size_t i = 0; i < Frames(); ++i)
        sum += double(left_[i]) * left_[i] + double(right_[i]) * right_[i];
    return Frames() ? static_cast<float>(std::sqrt(sum / (2.0 * Frames()))) : 0.0f;
}

void StereoTrack::Scale(float gain) {
    for (float& s : left_) s *= gain;
    for (float& s : right_) s *= gain;
}

void StereoTrack::FadeOut(double seconds) {
    const auto n = std::min(Frames(), static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < n; ++i) {
        const size_t at = Frames() - n + i;
        // Squared below, so half-way through the fade the gain is 0.25. A fade longer than the
        // track covers all of it.
        const float g = 1.0f - static_cast<float>(i) / static_cast<float>(n);
        left_[at] *= g * g;
        right_[at] *= g * g;
    }
}

bool StereoTrack::WriteWav(const std::filesystem::path& file) const {
    std::ofstream out(file, std::ios::binary);
    if (!out) return false;
    const auto dataBytes = static_cast<uint32_t>(Frames() * 4);
    out.write("RIFF", 4);
    // The size counts what follows the first 8 bytes: 4 for WAVE, 24 for the format block, 8 for
    // the data header, then the samples.
    PutLittleEndian(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    PutLittleEndian(out, 16, 4);
    PutLittleEndian(out, 1, 2);  // PCM
    PutLittleEndian(out, 2, 2);
    PutLittleEndian(out, kRate, 4);
    PutLittleEndian(out, kRate * 4, 4);
    PutLittleEndian(out, 4, 2);
    PutLittleEndian(out, 16, 2);
    out.write("data", 4);
    PutLittleEndian(out, dataBytes, 4);
    for (size_t i = 0; i < Frames(); ++i) {
        for (float s : {left_[i], right_[i]}) {
            const auto v = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
            PutLittleEndian(out, static_cast<uint16_t>(v), 2);
        }
    }
    return static_cast<bool>(out);
}

// Failures after the set-up only clear `ok`, so the later steps are skipped but the file is still
// closed and the encoder's state freed at the end.
bool StereoTrack::WriteOgg(const std::filesystem::path& file, float quality,
                           const std::string& title) const {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 2, kRate, quality) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", title.c_str());
    vorbis_comment_add_tag(&comment, "ARTIST", "Strainbreaker soundgen");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x5B5B5B5B);  // a fixed serial number: the same music, the same file

    std::FILE* out = std::fopen(file.string().c_str(), "wb");
    bool ok = out != nullptr;
    if (ok) {
        ogg_packet header, commentHeader, codeHeader;
        vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
        ogg_stream_packetin(&stream, &header);
        ogg_stream_packetin(&stream, &commentHeader);
        ogg_stream_packetin(&stream, &codeHeader);
        // Vorbis in Ogg needs the audio to start on a fresh page, so the headers are flushed out
        // first.
        ok = WritePages(stream, out, true);
    }
    // Hands the encoder's finished blocks to the stream and its full pages to the file.
    const auto drain = [&] {
        while (ok && vorbis_analysis_blockout(&dsp, &block) == 1) {
            // No packet is asked for here; the bitrate engine takes the block and hands out its
            // packets below.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (ok && vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                ok = WritePages(stream, out, false);
            }
        }
    };
    constexpr size_t kChunk = 4096;
    for (size_t at = 0; ok && at < Frames(); at += kChunk) {
        const size_t n = std::min(kChunk, Frames() - at);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
        std::copy_n(left_.begin() + static_cast<long>(at), n, buffer[0]);
        std::copy_n(right_.begin() + static_cast<long>(at), n, buffer[1]);
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        drain();
    }
    if (ok) {
        vorbis_analysis_wrote(&dsp, 0);  // the end of the stream
        drain();
    }
    if (ok) ok = WritePages(stream, out, true);
    // Closing writes what is still buffered and can fail, so its result counts too.
    if (out && std::fclose(out) != 0) ok = false;
    // Freed in reverse order; the info goes last, since the encoder state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return ok;
}

}  // namespace sb::music
