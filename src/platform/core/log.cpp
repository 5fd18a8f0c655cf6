#include "platform/core/log.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

namespace sb {

namespace {

using Clock = std::chrono::steady_clock;

/// Lines waiting for one stream. A chatty frame (a line per frame while a video plays) costs
/// one write for many lines. The bytes live in a fixed array and `used` is published after
/// they are copied, so a crash handler can write what is there without taking a lock.
struct PendingLines {
    static constexpr size_t kCapacity = 16 * 1024;
    int fd = -1;
    char bytes[kCapacity];
    std::atomic<size_t> used{0};
};

/// Writes all of `size` bytes, going on after interruptions; async-signal-safe.
void WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        data += written;
        size -= static_cast<size_t>(written);
    }
}

void Drain(PendingLines& pending) {
    const size_t used = pending.used.load(std::memory_order_acquire);
    if (used > 0 && pending.fd >= 0) WriteAll(pending.fd, pending.bytes, used);
    pending.used.store(0, std::memory_order_release);
}

void Append(PendingLines& pending, const char* data, size_t size) {
    const size_t used = pending.used.load(std::memory_order_relaxed);
    if (used + size > PendingLines::kCapacity) {
        Drain(pending);
        if (size > PendingLines::kCapacity) {
            WriteAll(pending.fd, data, size);
            return;
        }
    }
    const size_t at = pending.used.load(std::memory_order_relaxed);
    std::memcpy(pending.bytes + at, data, size);
    pending.used.store(at + size, std::memory_order_release);
}

/// The crashes, whose waiting lines are written out before the process ends. A request to stop
/// (Ctrl-C, kill) is left to its default or to the window's own handling, which turns it into
/// a quit: the window library takes it only where nobody else has; killed outright, a process
/// loses at most the lines of its last few hundredths of a second, which the flusher had not
/// yet written.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

struct LogState {
    std::mutex mutex;
    PendingLines echo;
    PendingLines file;
    std::filesystem::path path;
    std::uintmax_t limit = Log::kDefaultFileLimit;
    std::uintmax_t size = 0;
    bool echoOn = true;
    /// Set once the program has begun to exit: lines are then written as they come.
    bool writeThrough = false;
    /// A thread is (or is about to be) waiting to write the waiting lines when they are due.
    bool flusherRunning = false;
    /// When the oldest line still waiting was written.
    Clock::time_point oldestPending{};
    std::string line;
    std::vector<LogCapture*> captures;
    /// What each crash signal did before the log's handler was put in front of it.
    struct sigaction previousActions[std::size(kCrashSignals)];
};

LogState& State();

/// How long a line may wait for company before it is written anyway.
constexpr auto kMostWait = std::chrono::milliseconds(50);

bool AnyWaiting(const LogState& state) {
    return state.echo.used.load(std::memory_order_relaxed) != 0 ||
           state.file.used.load(std::memory_order_relaxed) != 0;
}

void DrainBoth(LogState& state) {
    Drain(state.echo);
    Drain(state.file);
}

/// A crash writes out the waiting lines, then goes on as it would have without this handler.
void WriteOutOnCrash(int signal, siginfo_t* info, void* context) {
    LogState& state = State();
    DrainBoth(state);
    for (size_t i = 0; i < std::size(kCrashSignals); ++i) {
        if (kCrashSignals[i] != signal) continue;
        const struct sigaction& previous = state.previousActions[i];
        sigaction(signal, &previous, nullptr);
        if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction) {
            previous.sa_sigaction(signal, info, context);
        } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
            previous.sa_handler(signal);
        } else {
            raise(signal);
        }
        return;
    }
}

void InstallCrashHandlers(LogState& state) {
    struct sigaction action {};
    action.sa_sigaction = WriteOutOnCrash;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kCrashSignals); ++i)
        sigaction(kCrashSignals[i], &action, &state.previousActions[i]);
}

void WriteOutAtExit() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    DrainBoth(state);
    state.writeThrough = true;  // static objects torn down after this may still log
}

// A forked child must not write its parent's waiting lines a second time.
void LockBeforeFork() {
    State().mutex.lock();
}
void UnlockInParent() {
    State().mutex.unlock();
}
void ForgetParentsLinesInChild() {
    LogState& state = State();
    state.echo.used.store(0);
    state.file.used.store(0);
    state.flusherRunning = false;  // the parent's flusher thread is not in the child
    state.mutex.unlock();
}

/// Writes the waiting lines once they are due, even while the frame that logged them hangs,
/// and ends when nothing waits.
void FlushWhenDue() {
    LogState& state = State();
    std::unique_lock lock(state.mutex);
    while (AnyWaiting(state)) {
        const Clock::time_point due = state.oldestPending + kMostWait;
        if (Clock::now() >= due) {
            DrainBoth(state);
            break;
        }
        lock.unlock();
        std::this_thread::sleep_until(due);
        lock.lock();
    }
    state.flusherRunning = false;
}

/// Called with the lock held when a line begins to wait.
void StartFlusher(LogState& state) {
    if (state.flusherRunning) return;
    try {
        std::thread(FlushWhenDue).detach();
        state.flusherRunning = true;
    } catch (const std::system_error&) {
        state.writeThrough = true;  // no thread to be had: no line may wait
    }
}

/// Never destroyed, so components that log while static objects are torn down still work.
LogState& State() {
    static LogState* state = [] {
        auto* made = new LogState;
        made->echo.fd = STDERR_FILENO;
        std::atexit(WriteOutAtExit);
        pthread_atfork(LockBeforeFork, UnlockInParent, ForgetParentsLinesInChild);
        InstallCrashHandlers(*made);
        return made;
    }();
    return *state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return "[warning] ";
        case LogLevel::Error:
            return "[error] ";
        case LogLevel::Log:
            break;
    }
    return "[log] ";
}

/// The line as it is written, tag and line end included.
const std::string& Format(LogState& state, LogLevel level, std::string_view text) {
    state.line.assign(Prefix(level));
    state.line.append(text);
    state.line.push_back('\n');
    return state.line;
}

void CloseFile(LogState& state) {
    Drain(state.file);
    if (state.file.fd >= 0) ::close(state.file.fd);
    state.file.fd = -1;
}

/// Opens the state's path for appending; false (and one line on standard error, since the file
/// is what failed) when it cannot be had.
bool OpenFile(LogState& state) {
    state.file.fd = ::open(state.path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (state.file.fd < 0) {
        Drain(state.echo);
        const std::string& line =
            Format(state, LogLevel::Error,
                   "cannot open log file " + state.path.string() + ": " + std::strerror(errno));
        WriteAll(STDERR_FILENO, line.data(), line.size());
        return false;
    }
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(state.path, error);
    state.size = error ? 0 : size;
    return true;
}

/// The full file becomes NAME.1 and a new one begins.
void Rotate(LogState& state) {
    CloseFile(state);
    std::error_code error;
    std::filesystem::rename(state.path, state.path.string() + ".1", error);
    OpenFile(state);
}

}  // namespace

void Log::Info(std::string_view text) {
    Write(LogLevel::Log, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    for (LogCapture* capture : state.captures)
        capture->lines_.push_back({level, std::string(text)});
    const bool echo = state.echoOn && state.captures.empty();
    if (!echo && state.file.fd < 0) return;
    const std::string& line = Format(state, level, text);
    const bool nothingWaiting = !AnyWaiting(state);
    if (echo) Append(state.echo, line.data(), line.size());
    if (state.file.fd >= 0) {
        Append(state.file, line.data(), line.size());
        state.size += line.size();
        if (state.size >= state.limit) Rotate(state);
    }
    // An error is out at once, as is everything once the program is exiting; other lines wait
    // a little for the ones that follow them.
    const Clock::time_point now = Clock::now();
    if (nothingWaiting) state.oldestPending = now;
    if (level == LogLevel::Error || state.writeThrough || now - state.oldestPending >= kMostWait) {
        DrainBoth(state);
    } else if (nothingWaiting) {
        StartFlusher(state);
    }
}

void Log::Flush() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    DrainBoth(state);
}

void Log::SetFile(const std::filesystem::path& file, std::uintmax_t limitBytes) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    Drain(state.echo);
    CloseFile(state);
    state.path = file;
    state.limit = limitBytes;
    if (file.empty()) return;
    if (OpenFile(state) && state.size >= state.limit) Rotate(state);
}

void Log::SetEcho(bool toStandardError) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    Drain(state.echo);
    state.echoOn = toStandardError;
}

LogCapture::LogCapture() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    Drain(state.echo);
    state.captures.push_back(this);
}

LogCapture::~LogCapture() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    std::erase(state.captures, this);
}

const std::vector<LogLine>& LogCapture::Lines() const {
    return lines_;
}

int LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(State().mutex);
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                          [level](const LogLine& l) { return l.level == level; }));
}

bool LogCapture::Contains(LogLevel level, std::string_view substring) const {
    std::lock_guard lock(State().mutex);
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& line) {
        return line.level == level && line.text.find(substring) != std::string::npos;
    });
}

void LogCapture::Clear() {
    std::lock_guard lock(State().mutex);
    lines_.clear();
}

}  // namespace sb
