#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sb {

/// What a player needs of a clip when nobody looks at its pictures: its figures, the time of
/// each picture it steps through with decoding put off, and its sound track's length. They are
/// read once by the decoder itself (Record) into a small file beside the clip, NAME.webm.facts,
/// which a headless run replays instead of opening the decoding module. The file holds the
/// clip's size and a hash of its bytes: facts that do not match the clip are not used.
struct ClipFacts {
    static constexpr const char* kExtension = ".facts";
    static constexpr const char* kHeader = "strainbreaker clip facts 1";
    /// A facts file larger than this is damage: a clip of a million pictures takes 16 MB.
    static constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

    uint64_t fileBytes = 0;
    uint64_t fileHash = 0;
    int width = 0;
    int height = 0;
    double length = 0.0;
    double frameDuration = 0.0;
    bool hasSound = false;
    /// The rate `soundFrames` was counted at, and the sample frames the sound track decodes to
    /// there (0 when it has none, or none that decodes).
    int soundRate = 0;
    int64_t soundFrames = 0;
    /// When each picture begins, from the first (read on opening) to the last.
    std::vector<double> pictureTimes;

    bool operator==(const ClipFacts&) const = default;

    /// The facts file beside `clip`.
    static std::filesystem::path FileFor(const std::filesystem::path& clip);
    /// A fast 64-bit hash of a file's bytes (eight at a time), to tell a changed clip; the file
    /// is read a piece at a time, so a clip of any size costs the same little room. Nothing,
    /// with `error` saying why, when it cannot be read whole; `bytes` is how many it holds.
    static std::optional<uint64_t> HashFile(const std::filesystem::path& file, uint64_t& bytes,
                                            std::string& error);

    /// The file's text: a line each.
    std::string Text() const;
    /// Facts from a file's text; nothing, with `error` naming the line and the fault, for
    /// text that is not whole and well formed.
    static std::optional<ClipFacts> Parse(std::string_view text, std::string& error);

    /// Reads `clip` with the decoder, as a player that never asks for pixels steps through it
    /// (and once more after going back to its start), counting its sound at `soundRate`.
    /// Nothing, with `error` set, when it does not decode to its end, going back changes the
    /// times, or its facts would not read back (a picture time that goes back, a size no clip
    /// has): such a clip is always read by the decoder.
    static std::optional<ClipFacts> Record(const std::filesystem::path& clip, int soundRate,
                                           std::string& error);

    /// The facts beside `clip` when they describe the file as it is now; null otherwise, with
    /// `why` saying what is damaged or out of date (empty when there are none).
    static std::shared_ptr<const ClipFacts> Find(const std::filesystem::path& clip,
                                                 std::string& why);
};

}  // namespace sb
