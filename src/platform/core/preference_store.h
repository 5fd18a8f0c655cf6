#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace sb {

class FrameEndWriter;

/// Integers, floats and strings by key, kept in one small file. Every change is asked to be
/// written: at once, or, once the store writes through a FrameEndWriter, at the end of the
/// frame, one write for all of the frame's changes (a read sees a change at once either way).
/// A key holds one value of one type; reading it as another type gives the default.
/// Never throws: a damaged file gives an empty store (the file is moved aside, one error is
/// logged) and a failed write is logged while the values stay in memory.
class PreferenceStore {
  public:
    /// Loads `file` now; a missing file is an empty store.
    explicit PreferenceStore(std::filesystem::path file);

    /// From now on the changes of a frame are written once, at its end, by `writer`, which
    /// must not outlive this store.
    void WriteAtFrameEnds(FrameEndWriter& writer) { writer_ = &writer; }
    /// From now on every change is written at once (the writer is going).
    void WriteAtOnce() { writer_ = nullptr; }
    /// How many changes asked for a write (merged writes counted once per change).
    uint64_t WriteRequests() const { return writeRequests_; }

    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    const std::filesystem::path& File() const;

  private:
    using Value = std::variant<int, float, std::string>;

    template <class T>
    T Get(const std::string& key, const T& defaultValue) const;
    void Set(const std::string& key, Value value);
    void Load();
    /// Empties the store and moves the damaged file aside so nothing in it is lost.
    void SetAside(const std::string& reason);
    /// Asks for the values as they are now to be written.
    void Save();
    void WriteFile(const std::string& text);

    std::filesystem::path file_;
    std::map<std::string, Value> values_;
    /// The last write failure told (empty after a write that worked).
    std::string lastWriteFailure_;
    FrameEndWriter* writer_ = nullptr;
    uint64_t writeRequests_ = 0;
};

}  // namespace sb
