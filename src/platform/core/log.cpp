#include "platform/core/log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace sb {

namespace {

struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    std::filesystem::path path;
    std::uintmax_t limit = Log::kDefaultFileLimit;
    std::uintmax_t size = 0;
    bool echo = true;
    std::vector<LogCapture*> captures;
};

/// Never destroyed, so components that log while static objects are torn down still work.
LogState& State() {
    static LogState* state = new LogState;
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

/// One write per line so lines from different threads never interleave inside a line; the
/// bytes written.
size_t WriteLine(std::FILE* stream, LogLevel level, std::string_view text) {
    std::string line = Prefix(level);
    line.append(text);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fflush(stream);
    return line.size();
}

void CloseFile(LogState& state) {
    if (state.file) std::fclose(state.file);
    state.file = nullptr;
}

/// Opens the state's path for appending; false (and one line on standard error, since the file
/// is what failed) when it cannot be had.
bool OpenFile(LogState& state) {
    state.file = std::fopen(state.path.c_str(), "ae");
    if (!state.file) {
        WriteLine(stderr, LogLevel::Error,
                  "cannot open log file " + state.path.string() + ": " + std::strerror(errno));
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
    if (state.echo && state.captures.empty()) WriteLine(stderr, level, text);
    if (!state.file) return;
    state.size += WriteLine(state.file, level, text);
    if (state.size >= state.limit) Rotate(state);
}

void Log::SetFile(const std::filesystem::path& file, std::uintmax_t limitBytes) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    CloseFile(state);
    state.path = file;
    state.limit = limitBytes;
    if (file.empty()) return;
    if (OpenFile(state) && state.size >= state.limit) Rotate(state);
}

void Log::SetEcho(bool toStandardError) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.echo = toStandardError;
}

LogCapture::LogCapture() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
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
