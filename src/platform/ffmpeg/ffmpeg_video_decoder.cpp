/*
 * Decodes a video file with FFmpeg, one picture at a time, and decodes or counts its sound track
 * in separate passes over the same file. Packets go from the container to the codec, decoded
 * pictures land in next_ and move to frame_, and CopyPixels turns frame_ into RGBA. For VP8,
 * decoding can be put off: packets then collect in unread_ while the picture index and time still
 * advance, and they must reach the codec in file order before a later picture is decoded or
 * copied. The exported table at the end hands the three static entry points to the module's user.
 */
#include "platform/ffmpeg/ffmpeg_video_decoder.h"

#include <algorithm>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/vorbis_parser.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/core/quoted.h"
#include "platform/video/video_codecs.h"

namespace sb {

namespace {

/// Larger pictures than this are refused rather than allocated.
constexpr int kMaxSide = 4096;
/// A sound track longer than this (at any rate) is cut there: clips are short.
constexpr double kMaxSoundSeconds = 600.0;

std::string CodeText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

/// FFmpeg writes its own diagnostics to standard error; ours name the file instead.
void QuietLibraries() {
    // The log level is global to the process, so one call covers every later decoder; call_once
    // keeps that true when files are opened from several threads.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

/// Reading `format` from now on skips the packets of every stream but `kept`.
void SkipOtherStreams(AVFormatContext* format, int kept) {
    // The demuxer drops discarded streams itself, though callers still compare stream_index on
    // what they read.
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (static_cast<int>(i) != kept) format->streams[i]->discard = AVDISCARD_ALL;
    }
}

/// The pieces one decoding pass needs, freed together.
struct StreamReader {
    // These start null because Open can stop after any step, and the destructor then frees
    // whatever exists; FFmpeg's free functions accept null.
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;

    ~StreamReader() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    /// Opens `file` and a decoder for its best stream of `type`; false with `error` set.
    bool Open(const std::filesystem::path& file, AVMediaType type, std::string& error) {
        // Each failure returns at once and leaves the cleanup to the destructor. The order
        // matters: the stream is chosen from the probed information, the codec context is made for
        // that stream's decoder, and the stream's parameters must be copied in before the codec is
        // opened.
        QuietLibraries();
        int rc = avformat_open_input(&format, file.c_str(), nullptr, nullptr);
        if (rc < 0) {
            error = "cannot open '" + file.filename().string() + "': " + CodeText(rc);
            return false;
        }
        rc = avformat_find_stream_info(format, nullptr);
        if (rc < 0) {
            error =
                Quoted(file.filename().string()) + " is not a readable video file: " + CodeText(rc);
            return false;
        }
        const AVCodec* decoder = nullptr;
        // Asking for the decoder as well makes FFmpeg pass over streams that it has no decoder
        // for.
        stream = av_find_best_stream(format, type, -1, -1, &decoder, 0);
        if (stream < 0 || !decoder) {
            error = Quoted(file.filename().string()) + " has no " +
                    (type == AVMEDIA_TYPE_VIDEO ? "picture" : "sound") + " stream it can decode";
            return false;
        }
        codec = avcodec_alloc_context3(decoder);
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        if (!codec || !packet || !frame) {
            error = "out of memory opening '" + file.filename().string() + "'";
            return false;
        }
        rc = avcodec_parameters_to_context(codec, format->streams[stream]->codecpar);
        if (rc >= 0) rc = avcodec_open2(codec, decoder, nullptr);
        if (rc < 0) {
            error =
                "cannot start the decoder for '" + file.filename().string() + "': " + CodeText(rc);
            return false;
        }
        return true;
    }
};

}  // namespace

// Returns a decoder that already stands on its first picture, or null with `error` set. DecodeNext
// can fail without a message when the file simply ends, and that case is reported as holding no
// picture.
std::unique_ptr<VideoDecoder> FfmpegVideoDecoder::Open(const std::filesystem::path& file,
                                                       std::string& error) {
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<FfmpegVideoDecoder> decoder(new FfmpegVideoDecoder());
    if (!decoder->OpenFile(file) || !decoder->DecodeNext()) {
        error = decoder->error_.empty() ? Quoted(file.filename().string()) + " holds no picture"
                                        : decoder->error_;
        return nullptr;
    }
    return decoder;
}

// The queued packets are raw owned pointers, so each is freed here. A decoder whose opening failed
// half way is destroyed the same way, with some members still null.
FfmpegVideoDecoder::~FfmpegVideoDecoder() {
    for (AVPacket*& packet : unread_) av_packet_free(&packet);
    sws_freeContext(scaler_);
    av_frame_free(&frame_);
    av_frame_free(&next_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
}

// Opens the picture stream and works out size, timing and length, but decodes nothing yet.
// StreamReader owns the pieces until the swaps; afterwards it holds the members' old nulls, so its
// destructor frees nothing that the decoder uses.
bool FfmpegVideoDecoder::OpenFile(const std::filesystem::path& file) {
    StreamReader reader;
    if (!reader.Open(file, AVMEDIA_TYPE_VIDEO, error_)) return false;
    // Take the reader's pieces over: they live as long as the decoder.
    std::swap(format_, reader.format);
    std::swap(codec_, reader.codec);
    std::swap(packet_, reader.packet);
    std::swap(frame_, reader.frame);
    videoStream_ = reader.stream;
    next_ = av_frame_alloc();
    if (!next_) return Fail("out of memory", AVERROR(ENOMEM));
    name_ = file.filename().string();

    width_ = codec_->width;
    height_ = codec_->height;
    // The limit bounds what CopyPixels allocates: 4096 x 4096 pixels at 4 bytes each is 64 MiB.
    if (width_ <= 0 || height_ <= 0 || width_ > kMaxSide || height_ > kMaxSide) {
        error_ = "'" + name_ + "' has a picture size of " + std::to_string(width_) + "x" +
                 std::to_string(height_) + " (1 to " + std::to_string(kMaxSide) + " a side)";
        return false;
    }
    AVStream* stream = format_->streams[videoStream_];
    timeBase_ = av_q2d(stream->time_base);
    // Stamps count in time base units and need not begin at zero, so the start is subtracted from
    // each one. With a time base of 1/1000 and a start of 200, stamp 240 is 0.04 seconds.
    startTime_ = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    const AVRational rate = av_guess_frame_rate(format_, stream, nullptr);
    // The duration is the rate inverted: 25/1 pictures a second becomes 1/25, or 0.04 seconds.
    if (rate.num > 0 && rate.den > 0) frameDuration_ = av_q2d(av_inv_q(rate));
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        length_ = stream->duration * timeBase_;
    else if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0)
        length_ = static_cast<double>(format_->duration) / AV_TIME_BASE;
    // A clip lasts at least one picture, even when neither the stream nor the container states a
    // duration.
    length_ = std::max(length_, frameDuration_);
    vp8_ = codec_->codec_id == AV_CODEC_ID_VP8;
    // No decoder is asked for, so this says that a sound stream exists, not that it can be
    // decoded.
    hasSound_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, videoStream_, nullptr, 0) >= 0;
    // The sound is read by a reader of its own: this one's reading skips its packets.
    SkipOtherStreams(format_, videoStream_);
    return true;
}

// Always returns false, so that a caller can record the error and leave in one statement.
bool FfmpegVideoDecoder::Fail(const std::string& what, int code) {
    error_ = "'" + name_ + "': " + what + ": " + CodeText(code);
    return false;
}

// Advances to the next picture. False means either the end, where no error is recorded, or a
// failure, where error_ is set. Each turn of the loop first asks the codec for a picture and feeds
// it another packet only when it has none ready.
bool FfmpegVideoDecoder::DecodeNext() {
    if (puttingOff_ && vp8_) return ReadNextPicture();
    // Packets read while decoding was put off come before anything still in the file, and later
    // pictures are built on them, so the codec gets them first.
    DecodeReadPackets();
    for (;;) {
        int rc = avcodec_receive_frame(codec_, next_);
        if (rc == 0) {
            // av_frame_move_ref overwrites its target without freeing it, so the old picture must
            // be released first.
            av_frame_unref(frame_);
            av_frame_move_ref(frame_, next_);
            ++pictureIndex_;
            const int64_t stamp = frame_->best_effort_timestamp;
            // Without a stamp the time comes from the index: picture 3 at 0.04 seconds each is at
            // 0.12.
            pictureTime_ = stamp == AV_NOPTS_VALUE ? pictureIndex_ * frameDuration_
                                                   : (stamp - startTime_) * timeBase_;
            return true;
        }
        if (rc == AVERROR_EOF) return false;
        if (rc != AVERROR(EAGAIN)) return Fail("a picture does not decode", rc);
        // After the null packet nothing more can be fed, so a codec asking for input has finished.
        if (draining_) return false;
        rc = av_read_frame(format_, packet_);
        if (rc == AVERROR_EOF) {
            // The decoder may still hold pictures; ask for them.
            draining_ = true;
            avcodec_send_packet(codec_, nullptr);
            continue;
        }
        if (rc < 0) return Fail("the file cannot be read on", rc);
        if (packet_->stream_index == videoStream_) rc = avcodec_send_packet(codec_, packet_);
        av_packet_unref(packet_);
        if (rc < 0 && rc != AVERROR(EAGAIN)) return Fail("a picture does not decode", rc);
    }
}

// Moves the index and time on exactly one shown picture, as DecodeNext does, but queues the
// packets instead of decoding them. frame_ stays behind until DecodeReadPackets runs.
bool FfmpegVideoDecoder::ReadNextPicture() {
    for (;;) {
        const int rc = av_read_frame(format_, packet_);
        if (rc == AVERROR_EOF) return false;
        if (rc < 0) return Fail("the file cannot be read on", rc);
        if (packet_->stream_index != videoStream_) {
            av_packet_unref(packet_);
            continue;
        }
        // The VP8 frame tag: three bytes at least, bit 4 of the first set on a shown picture.
        if (packet_->size < 3) {
            av_packet_unref(packet_);
            return Fail("a picture does not decode", AVERROR_INVALIDDATA);
        }
        const bool shown = (packet_->data[0] & 0x10) != 0;
        // The packet carries no best-effort stamp as a decoded frame does, so the decoding stamp
        // stands in for a missing presentation stamp.
        const int64_t stamp = packet_->pts != AV_NOPTS_VALUE ? packet_->pts : packet_->dts;
        AVPacket* kept = av_packet_alloc();
        if (!kept) {
            av_packet_unref(packet_);
            return Fail("out of memory", AVERROR(ENOMEM));
        }
        av_packet_move_ref(kept, packet_);
        unread_.push_back(kept);
        // A hidden picture is queued too, because later ones may refer to it, but it advances
        // neither index nor time.
        if (!shown) continue;
        ++pictureIndex_;
        pictureTime_ = stamp == AV_NOPTS_VALUE ? pictureIndex_ * frameDuration_
                                               : (stamp - startTime_) * timeBase_;
        return true;
    }
}

// Leaves the newest decoded picture in frame_ and does not touch the index or time, which
// ReadNextPicture has already advanced. After a failure the remaining packets are freed undecoded,
// so unread_ ends empty in every case.
void FfmpegVideoDecoder::DecodeReadPackets() {
    bool failed = false;
    while (!unread_.empty()) {
        AVPacket* packet = unread_.front();
        unread_.pop_front();
        if (!failed) {
            const int sent = avcodec_send_packet(codec_, packet);
            failed = sent < 0 && sent != AVERROR(EAGAIN);
        }
        av_packet_free(&packet);
        // The codec is emptied after each packet, which leaves it room to accept the next one.
        while (!failed) {
            const int rc = avcodec_receive_frame(codec_, next_);
            if (rc != 0) {
                failed = rc != AVERROR(EAGAIN) && rc != AVERROR_EOF;
                break;
            }
            av_frame_unref(frame_);
            av_frame_move_ref(frame_, next_);
        }
    }
}

// Switching this off catches up at once, so frame_ matches the current index again. Switching it
// on changes nothing for codecs other than VP8.
void FfmpegVideoDecoder::PutOffDecoding(bool putOff) {
    if (!putOff) DecodeReadPackets();
    puttingOff_ = putOff;
}

// Goes back and makes the first picture current again. Queued packets belong to the old position
// and are dropped, and the flush clears the codec's reference pictures and its end-of-stream
// state, without which it would refuse new packets after draining.
bool FfmpegVideoDecoder::Rewind() {
    const int rc = av_seek_frame(format_, videoStream_, startTime_, AVSEEK_FLAG_BACKWARD);
    if (rc < 0) return Fail("cannot go back to the start", rc);
    for (AVPacket*& packet : unread_) av_packet_free(&packet);
    unread_.clear();
    avcodec_flush_buffers(codec_);
    draining_ = false;
    // DecodeNext increments before use, so the first picture gets index 0.
    pictureIndex_ = -1;
    error_.clear();
    return DecodeNext();
}

// Catches up on put-off packets, then writes width x height x 4 bytes, rows packed from the top:
// 640 x 360 gives 921600. Without a picture of the opened size the result is all zeros, which is
// transparent black.
void FfmpegVideoDecoder::CopyPixels(std::vector<uint8_t>& rgba) {
    DecodeReadPackets();
    rgba.resize(static_cast<size_t>(width_) * height_ * 4);
    if (pictureIndex_ < 0 || frame_->width != width_ || frame_->height != height_) {
        std::fill(rgba.begin(), rgba.end(), uint8_t{0});
        return;
    }
    // The context is reused while the pixel format stays the same and replaced when it changes.
    // Source and target sizes are equal, so this converts the format without scaling.
    scaler_ = sws_getCachedContext(scaler_, width_, height_,
                                   static_cast<AVPixelFormat>(frame_->format), width_, height_,
                                   AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_) {
        std::fill(rgba.begin(), rgba.end(), uint8_t{0});
        return;
    }
    uint8_t* planes[1] = {rgba.data()};
    const int strides[1] = {width_ * 4};
    sws_scale(scaler_, frame_->data, frame_->linesize, 0, height_, planes, strides);
}

// Decodes the whole track to interleaved 16-bit stereo at `sampleRate`. An empty result comes with
// `error` set. A failed step leaves rc negative, which skips the later stages but still reaches
// the release of the resampler.
std::vector<int16_t> FfmpegVideoDecoder::DecodeSound(const std::filesystem::path& file,
                                                     int sampleRate, std::string& error) {
    StreamReader reader;
    if (!reader.Open(file, AVMEDIA_TYPE_AUDIO, error)) return {};
    SwrContext* resampler = nullptr;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    int rc = swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, sampleRate,
                                 &reader.codec->ch_layout, reader.codec->sample_fmt,
                                 reader.codec->sample_rate, 0, nullptr);
    if (rc >= 0) rc = swr_init(resampler);
    std::vector<int16_t> samples;
    // Counts single values, two per stereo frame: 600 seconds at 48000 Hz is 57600000.
    const size_t limit = static_cast<size_t>(kMaxSoundSeconds * sampleRate) * 2;
    // Grows the buffer by the resampler's upper estimate, converts straight into it, then shrinks
    // it to what was made. Sizes from swr are per channel, hence the factor of 2. Null input with
    // count 0 draws out what the resampler still holds.
    auto append = [&](const uint8_t** input, int inputCount) {
        const int room = swr_get_out_samples(resampler, inputCount);
        if (room <= 0) return 0;
        const size_t at = samples.size();
        samples.resize(at + static_cast<size_t>(room) * 2);
        uint8_t* out[1] = {reinterpret_cast<uint8_t*>(samples.data() + at)};
        const int made = swr_convert(resampler, out, room, input, inputCount);
        samples.resize(at + static_cast<size_t>(std::max(made, 0)) * 2);
        return made;
    };
    bool ended = false;
    while (rc >= 0 && !ended && samples.size() < limit) {
        rc = av_read_frame(reader.format, reader.packet);
        if (rc == AVERROR_EOF) {
            ended = true;
            // The null packet makes the codec give up its remaining frames, which the loop below
            // collects before the outer loop stops.
            rc = avcodec_send_packet(reader.codec, nullptr);
        } else if (rc >= 0) {
            if (reader.packet->stream_index == reader.stream)
                rc = avcodec_send_packet(reader.codec, reader.packet);
            av_packet_unref(reader.packet);
        }
        if (rc == AVERROR(EAGAIN)) rc = 0;
        while (rc >= 0 && avcodec_receive_frame(reader.codec, reader.frame) == 0) {
            append(const_cast<const uint8_t**>(reader.frame->extended_data),
                   reader.frame->nb_samples);
            av_frame_unref(reader.frame);
        }
    }
    // Changing the rate keeps some samples back, so the tail is drawn out until nothing more
    // comes.
    if (rc >= 0) {
        while (append(nullptr, 0) > 0) {
        }
    }
    swr_free(&resampler);
    if (rc < 0 && !ended) {
        error = "the sound of '" + file.filename().string() + "' does not decode: " + CodeText(rc);
        return {};
    }
    // The last frame can overshoot the limit. The limit is even, so the cut never splits a stereo
    // pair.
    samples.resize(std::min(samples.size(), limit));
    if (samples.empty()) error = Quoted(file.filename().string()) + " has no sound";
    return samples;
}

namespace {

// A packet whose decoded samples the container cuts at its start or end.
bool Trimmed(const AVPacket* packet) {
    size_t size = 0;
    return av_packet_get_side_data(packet, AV_PKT_DATA_SKIP_SAMPLES, &size) != nullptr;
}

}  // namespace

// Returns stereo frames, half the number of values DecodeSound would return, or -1 when the sound
// must be decoded to be counted. `error` is written here only for a count of zero.
int64_t FfmpegVideoDecoder::CountSound(const std::filesystem::path& file, int sampleRate,
                                       std::string& error) {
    // Each Vorbis packet says how many samples it decodes to (its block sizes), and the decoder
    // gives nothing for the first one. Anything else (another codec, another rate, a packet the
    // container trims, as an Ogg file's last one, a file the container's header alone does not
    // describe) is decoded to be counted, which also says what is wrong with it.
    QuietLibraries();
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, file.c_str(), nullptr, nullptr) < 0) return -1;
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    const AVCodecParameters* sound = stream >= 0 ? format->streams[stream]->codecpar : nullptr;
    AVVorbisParseContext* parser = nullptr;
    // Block sizes count samples at the track's own rate, so they are the answer only when no
    // resampling would follow.
    if (sound && sound->codec_id == AV_CODEC_ID_VORBIS && sound->sample_rate == sampleRate)
        parser = av_vorbis_parse_init(sound->extradata, sound->extradata_size);
    AVPacket* packet = parser ? av_packet_alloc() : nullptr;
    int64_t frames = packet ? 0 : -1;
    if (packet) {
        SkipOtherStreams(format, stream);
        bool first = true;
        int rc = 0;
        while (frames >= 0 && (rc = av_read_frame(format, packet)) >= 0) {
            if (packet->stream_index == stream && Trimmed(packet)) {
                frames = -1;
            } else if (packet->stream_index == stream) {
                // The first packet is parsed though not counted, because a packet's length depends
                // on the block size before it. Packets of 576, 1024 and 1024 samples count as
                // 2048.
                const int samples = av_vorbis_parse_frame(parser, packet->data, packet->size);
                if (samples < 0)
                    frames = -1;
                else if (!first)
                    frames += samples;
                first = false;
            }
            av_packet_unref(packet);
        }
        // Reading that stopped for a reason other than the end leaves a partial count, which is
        // discarded.
        if (rc != AVERROR_EOF) frames = -1;
    }
    av_packet_free(&packet);
    av_vorbis_parse_free(&parser);
    avformat_close_input(&format);
    if (frames < 0) return -1;
    // Applies the same cut as DecodeSound, here in frames: at most 28800000 at 48000 Hz.
    frames = std::min(frames, static_cast<int64_t>(kMaxSoundSeconds * sampleRate));
    if (frames == 0) error = Quoted(file.filename().string()) + " has no sound";
    return frames;
}

}  // namespace sb

// Gives the module one entry with an unmangled C name, returning a table that lives as long as the
// module; the initialisers must stay in the order of VideoCodecTable's members.
extern "C" const sb::VideoCodecTable* sb_video_codec_table() {
    static const sb::VideoCodecTable table = {&sb::FfmpegVideoDecoder::Open,
                                              &sb::FfmpegVideoDecoder::DecodeSound,
                                              &sb::FfmpegVideoDecoder::CountSound};
    return &table;
}
