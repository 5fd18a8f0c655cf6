#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sb {

enum class LogLevel { Log, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

/// The one sink every component writes to: each line goes to standard error (unless echo is
/// off or a capture is alive) and to the log file, as "[log] text", "[warning] text" or
/// "[error] text". Safe to call from worker threads.
///
/// Lines are written in batches: an error line at once, with everything before it; others
/// once they have waited a few hundredths of a second (a thread of the log's own writes them
/// then, so a hanging frame does not hold them back), or once a batch fills. What waits is
/// also written at exit, by Flush, and on a crash signal (segmentation fault, bus error,
/// illegal instruction, arithmetic fault, abort).
class Log {
  public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);
    /// Writes every waiting line now.
    static void Flush();
    /// A log file past this size is moved to NAME.1 (replacing an older one) and a new one
    /// begun, so the log never takes more than twice this.
    static constexpr std::uintmax_t kDefaultFileLimit = 4u << 20;

    /// Appends to `file` from now on, rotating it at `limitBytes`; an empty path stops writing
    /// to a file.
    static void SetFile(const std::filesystem::path& file,
                        std::uintmax_t limitBytes = kDefaultFileLimit);
    /// Standard-error echo; on by default.
    static void SetEcho(bool toStandardError);
};

/// Records every line written while it lives; nested captures each see them. While any
/// capture is alive the standard-error echo is off, so test output stays clean.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const;
    int Count(LogLevel level) const;
    bool Contains(LogLevel level, std::string_view substring) const;
    void Clear();

  private:
    friend class Log;
    std::vector<LogLine> lines_;
};

}  // namespace sb
