/*
 * Records what a player needs to know of a video clip in a small text file and reads it back.
 * Record hashes the clip, steps through it twice with the decoder and gathers the facts; Text
 * writes them as lines, and Parse reads those lines back in the same fixed order through
 * FactsReader. Find goes from the cheapest check to the dearest: the file exists, it parses, the
 * clip's size matches, its hash matches. Implausible is shared by Record and Parse, so both refuse
 * the same figures. Failures come back as an empty result with a message whose pieces each caller
 * completes.
 */
#include "platform/video/clip_facts.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <system_error>

#include "platform/core/number_text.h"
#include "platform/core/quoted.h"
#include "platform/core/safe_file.h"
#include "platform/video/video_decoder.h"

namespace sb {

namespace {

namespace fs = std::filesystem;

/// Larger figures than these are damage, not a clip.
constexpr int kMaxSide = 4096;
constexpr size_t kMaxPictures = 1'000'000;
/// How much of a clip is hashed at a time: whole words, so only the last piece has a tail.
constexpr size_t kHashPiece = 64 * 1024;
static_assert(kHashPiece % 8 == 0);

// Sixteen hex digits, padded with zeros: 255 becomes 00000000000000ff. to_chars writes no
// terminator, so the end comes from its result.
std::string Hex(uint64_t value) {
    char text[17];
    const auto written = std::to_chars(text, text + sizeof text, value, 16);
    const std::string digits(text, written.ptr);
    return std::string(16 - digits.size(), '0') + digits;
}

// The whole text must be one number: "12x", an empty text, a leading space and a value too large
// for T all fail. `base` has no effect on floating-point types. `out` may have changed even when
// this returns false, as with "12x".
template <class T>
bool Convert(std::string_view text, T& out, int base) {
    const char* end = text.data() + text.size();
    std::from_chars_result read;
    if constexpr (std::is_floating_point_v<T>) {
        read = std::from_chars(text.data(), end, out);
        // from_chars accepts "inf" and "nan", which no fact may be.
        if (read.ec == std::errc() && !std::isfinite(out)) return false;
    } else {
        read = std::from_chars(text.data(), end, out, base);
    }
    return !text.empty() && read.ec == std::errc() && read.ptr == end;
}

/// Goes over a facts file a line at a time, keeping the number of the line for messages.
class FactsReader {
  public:
    // Holds a view of the text and a reference to the error, so both must outlive the reader.
    FactsReader(std::string_view text, std::string& error) : rest_(text), error_(error) {}

    bool Line(std::string_view& line) {
        // Counted before the checks, so a fault names the line being read, with the first line as
        // 1.
        ++number_;
        if (rest_.empty()) return Fault("it ends early");
        const size_t end = rest_.find('\n');
        // Text ends every line with a newline, the last included, so a missing one means the file
        // was cut short, perhaps in the middle of a number.
        if (end == std::string_view::npos) return Fault("its last line is not ended");
        line = rest_.substr(0, end);
        rest_.remove_prefix(end + 1);
        return true;
    }

    bool Expect(std::string_view wanted) {
        std::string_view line;
        if (!Line(line)) return false;
        return line == wanted || Fault(Quoted(wanted) + " expected");
    }

    /// A "key value" line; `base` for whole numbers.
    template <class T>
    bool Field(std::string_view key, T& out, int base = 10) {
        std::string_view line;
        if (!Line(line)) return false;
        // The length test comes first, so the character after the key exists when it is looked at.
        // For "width 640" the key takes five characters, the sixth must be a space, and "640" is
        // converted. "widths 640" is refused here, and "width " fails later on its empty number.
        if (line.size() <= key.size() || line.substr(0, key.size()) != key ||
            line[key.size()] != ' ')
            return Fault(Quoted(key) + " expected");
        return Convert(line.substr(key.size() + 1), out, base) ||
               Fault(Quoted(key) + " is not a number it can hold");
    }

    template <class T>
    bool Value(T& out) {
        std::string_view line;
        if (!Line(line)) return false;
        return Convert(line, out, 10) || Fault("not a number it can hold");
    }

    // Even one blank line after the last time is a fault. The count goes up first, so the message
    // names that extra line.
    bool End() {
        if (rest_.empty()) return true;
        ++number_;
        return Fault("more follows the last picture");
    }

    // Returns false so that a check can end in `|| Fault(...)`.
    bool Fault(const std::string& what) {
        error_ = "line " + std::to_string(number_) + ": " + what;
        return false;
    }

  private:
    std::string_view rest_;
    std::string& error_;
    int number_ = 0;
};

/// What in `facts` no clip could have; empty when nothing.
std::string Implausible(const ClipFacts& facts) {
    if (facts.width < 1 || facts.width > kMaxSide || facts.height < 1 || facts.height > kMaxSide)
        return "a picture size of " + std::to_string(facts.width) + "x" +
               std::to_string(facts.height);
    // Written as "not above" instead of "at most", so that NaN is caught as well: Record passes on
    // the decoder's figures without the finite check Convert makes.
    if (!(facts.length > 0.0)) return "a length that is not above 0";
    if (!(facts.frameDuration > 0.0)) return "a picture duration that is not above 0";
    if (facts.soundRate < 1 || facts.soundFrames < 0) return "a sound rate or count out of range";
    // A player steps forward through the times: one that goes back is a damaged line.
    const auto& times = facts.pictureTimes;
    // Equal neighbours are allowed and only a step back is refused: 0, 0.04, 0.04 passes, while 0,
    // 0.08, 0.04 does not.
    if (std::adjacent_find(times.begin(), times.end(), std::greater<>()) != times.end())
        return "a picture that begins before the one ahead of it";
    return {};
}

/// The hash HashFile works out, fed the file's bytes in order.
class ContentHash {
  public:
    // The size is part of the hash because the last word is padded with zeros: without it, a file
    // ending in a zero byte could hash the same as one without that byte.
    explicit ContentHash(uint64_t size) : hash_(size * kSpread) {}

    /// The next `size` bytes: whole words, but for the file's last piece.
    void Add(const char* data, size_t size) {
        size_t at = 0;
        for (; at + 8 <= size; at += 8) {
            uint64_t word;
            std::memcpy(&word, data + at, 8);
            Step(word);
        }
        // With 11 bytes, the first eight make one word and the last three another, filled up with
        // zeros. A piece with a tail before the end of the file would put this padding in the
        // middle, so the result would depend on how the file was cut up.
        if (at < size) {
            uint64_t word = 0;
            std::memcpy(&word, data + at, size - at);
            Step(word);
        }
    }

    uint64_t Finish() const {
        // Every bit of the last words reaches every bit of the hash.
        uint64_t hash = hash_;
        hash ^= hash >> 33;
        hash *= 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 33;
        hash *= 0xC4CEB9FE1A85EC53ull;
        return hash ^ (hash >> 33);
    }

  private:
    static constexpr uint64_t kSpread = 0x9E3779B97F4A7C15ull;
    static constexpr uint64_t kStir = 0xC2B2AE3D27D4EB4Full;

    // Each step mixes the word into all that came before and then rotates, so the order of the
    // words matters as well as their values.
    void Step(uint64_t word) { hash_ = std::rotl(hash_ ^ (word * kStir), 31) * kSpread; }

    uint64_t hash_;
};

bool ReadPictureTimes(FactsReader& reader, std::vector<double>& times) {
    size_t count = 0;
    if (!reader.Field("pictures", count)) return false;
    // Checked before the resize, so a damaged count cannot ask for a huge block of memory. At
    // least one picture is required.
    if (count < 1 || count > kMaxPictures) return reader.Fault("no picture count it can hold");
    times.resize(count);
    for (double& time : times) {
        if (!reader.Value(time)) return false;
    }
    return true;
}

/// The times of the current picture and each one after it, stepping as a headless player does.
bool StepThrough(VideoDecoder& decoder, std::vector<double>& times, std::string& error) {
    // Opening or rewinding has already read the first picture, so its time is taken before the
    // first DecodeNext. Whatever the vector held is replaced.
    times.assign(1, decoder.PictureTime());
    while (decoder.DecodeNext()) times.push_back(decoder.PictureTime());
    // DecodeNext returns false both at the end and on a failure; only the decoder's error tells
    // them apart.
    if (decoder.Error().empty()) return true;
    error =
        "it stops decoding after " + std::to_string(times.size()) + " pictures: " + decoder.Error();
    return false;
}

std::optional<std::string> ReadWhole(const fs::path& file, std::uintmax_t limit,
                                     std::string& error) {
    // The reader takes room for its limit at once: a limit of the file's own size costs little.
    std::error_code sizeError;
    const std::uintmax_t size = fs::file_size(file, sizeError);
    // A file of 2,000 bytes is read with a limit of 2,000 instead of the full 64 MB. When the size
    // cannot be had, the limit stays as given and the read itself reports the trouble.
    if (!sizeError && size < limit) limit = size;
    try {
        // The read reports failure by throwing; it is turned into a message here, as the callers
        // expect.
        return SafeFile::Read(file, limit);
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

}  // namespace

fs::path ClipFacts::FileFor(const fs::path& clip) {
    fs::path facts = clip;
    // Added to the whole name, so intro.webm gives intro.webm.facts and the clip's own extension
    // stays.
    facts += kExtension;
    return facts;
}

std::optional<uint64_t> ClipFacts::HashFile(const fs::path& file, uint64_t& bytes,
                                            std::string& error) {
    std::error_code sizeError;
    // Taken before reading because it starts the hash, and compared with the bytes read at the
    // end.
    const std::uintmax_t size = fs::file_size(file, sizeError);
    if (sizeError) {
        error = "cannot be read (" + sizeError.message() + ")";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return std::nullopt;
    }
    ContentHash hash(size);
    std::vector<char> piece(kHashPiece);
    std::uintmax_t read = 0;
    while (in) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        // The last, short read also ends the stream, so its bytes must be hashed before the loop
        // looks at the stream again. A file of 100,000 bytes comes as 65,536 and then 34,464. One
        // of exactly 65,536 needs a second read, which brings nothing and adds nothing.
        const auto got = static_cast<size_t>(in.gcount());
        hash.Add(piece.data(), got);
        read += got;
    }
    if (in.bad()) {
        error = "cannot be read";
        return std::nullopt;
    }
    // A file that grew or shrank meanwhile no longer fits the size the hash began with.
    if (read != size) {
        error = "changed while it was read";
        return std::nullopt;
    }
    // Set only on success; after a failure the caller's value is untouched.
    bytes = size;
    return hash.Finish();
}

// Parse expects exactly these keys in this order, so a change to a line here must be made there
// too.
std::string ClipFacts::Text() const {
    std::string text = std::string(kHeader) + "\n";
    text += "file-bytes " + std::to_string(fileBytes) + "\n";
    text += "file-hash " + Hex(fileHash) + "\n";
    text += "width " + std::to_string(width) + "\n";
    text += "height " + std::to_string(height) + "\n";
    text += "length " + ShortestText(length) + "\n";
    text += "frame-duration " + ShortestText(frameDuration) + "\n";
    text += "has-sound " + std::to_string(hasSound ? 1 : 0) + "\n";
    text += "sound-rate " + std::to_string(soundRate) + "\n";
    text += "sound-frames " + std::to_string(soundFrames) + "\n";
    text += "pictures " + std::to_string(pictureTimes.size()) + "\n";
    for (double time : pictureTimes) text += ShortestText(time) + "\n";
    return text;
}

std::optional<ClipFacts> ClipFacts::Parse(std::string_view text, std::string& error) {
    FactsReader reader(text, error);
    ClipFacts facts;
    int hasSound = 0;
    // The chain stops at the first failure, so the error keeps naming the first bad line. The hash
    // is the one field read in base 16, to match Hex.
    const bool read =
        reader.Expect(kHeader) && reader.Field("file-bytes", facts.fileBytes) &&
        reader.Field("file-hash", facts.fileHash, 16) && reader.Field("width", facts.width) &&
        reader.Field("height", facts.height) && reader.Field("length", facts.length) &&
        reader.Field("frame-duration", facts.frameDuration) &&
        reader.Field("has-sound", hasSound) && reader.Field("sound-rate", facts.soundRate) &&
        reader.Field("sound-frames", facts.soundFrames) &&
        ReadPictureTimes(reader, facts.pictureTimes) && reader.End();
    if (!read) return std::nullopt;
    // Read as an int, so that a 2 can be refused instead of passing for true.
    if (hasSound != 0 && hasSound != 1) {
        error = "has-sound is neither 0 nor 1";
        return std::nullopt;
    }
    facts.hasSound = hasSound == 1;
    if (const std::string fault = Implausible(facts); !fault.empty()) {
        error = "no clip has " + fault;
        return std::nullopt;
    }
    return facts;
}

std::optional<ClipFacts> ClipFacts::Record(const fs::path& clip, int soundRate,
                                           std::string& error) {
    ClipFacts facts;
    const std::optional<uint64_t> hash = HashFile(clip, facts.fileBytes, error);
    if (!hash) return std::nullopt;
    facts.fileHash = *hash;
    std::unique_ptr<VideoDecoder> decoder = VideoDecoder::Open(clip, error);
    if (!decoder) return std::nullopt;
    facts.width = decoder->Width();
    facts.height = decoder->Height();
    facts.length = decoder->Length();
    facts.frameDuration = decoder->FrameDuration();
    facts.hasSound = decoder->HasSound();
    // Must come before the first step, so that the times are those a player sees when it steps
    // with decoding put off.
    decoder->PutOffDecoding(true);
    if (!StepThrough(*decoder, facts.pictureTimes, error)) return std::nullopt;
    std::vector<double> again;
    if (!decoder->Rewind() || !StepThrough(*decoder, again, error)) {
        // StepThrough fills in the error itself, while a failed Rewind leaves it to be written
        // here. An empty error tells the two apart, so callers should pass in an empty string.
        if (error.empty()) error = "it does not go back to its start: " + decoder->Error();
        return std::nullopt;
    }
    // Compared exactly, without a tolerance: a player that loops must meet the very same times
    // again.
    if (again != facts.pictureTimes) {
        error = "going back to its start changes its pictures' times";
        return std::nullopt;
    }
    // Set even for a silent clip, because Implausible refuses a rate below 1.
    facts.soundRate = soundRate;
    if (facts.hasSound) {
        std::string soundError;
        // The decoded sound holds two values for each sample frame, so 96,000 values count as
        // 48,000 frames. The sound's error is not passed on, so a track that fails to decode does
        // not fail the whole record.
        facts.soundFrames =
            static_cast<int64_t>(VideoDecoder::DecodeSound(clip, soundRate, soundError).size() / 2);
    }
    // Facts that could not be read back would leave the clip to the decoder with a warning.
    if (const std::string fault = Implausible(facts); !fault.empty()) {
        error = "it has " + fault;
        return std::nullopt;
    }
    return facts;
}

std::shared_ptr<const ClipFacts> ClipFacts::Find(const fs::path& clip, std::string& why) {
    const fs::path file = FileFor(clip);
    const std::string name = Quoted(file.filename().string());
    std::error_code missing;
    if (!fs::exists(file, missing)) {
        // An empty reason tells the caller that there is simply no facts file, unlike the failures
        // below.
        why.clear();
        return nullptr;
    }
    const std::optional<std::string> text = ReadWhole(file, kMaxFileBytes, why);
    if (!text) {
        why = name + " " + why;
        return nullptr;
    }
    std::optional<ClipFacts> facts = Parse(*text, why);
    if (!facts) {
        why = name + " is damaged (" + why + ")";
        return nullptr;
    }
    const std::string stale = name + " was written for another version of the clip";
    std::error_code sizeError;
    // The size is compared first because it rules out most changed clips without reading them. The
    // call fills in sizeError before the right-hand side looks at it.
    if (fs::file_size(clip, sizeError) != facts->fileBytes || sizeError) {
        why = stale;
        return nullptr;
    }
    uint64_t bytes = 0;
    const std::optional<uint64_t> hash = HashFile(clip, bytes, why);
    if (!hash) {
        why = Quoted(clip.filename().string()) + " " + why;
        return nullptr;
    }
    // The size is compared again because the clip may have changed between the check above and the
    // hashing.
    if (bytes != facts->fileBytes || *hash != facts->fileHash) {
        why = stale;
        return nullptr;
    }
    return std::make_shared<const ClipFacts>(std::move(*facts));
}

}  // namespace sb
