#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace sb {

/// Integers, floats and strings by key, kept in one small file and written through on every
/// change. A key holds one value of one type; reading it as another type gives the default.
/// Never throws: a damaged file gives an empty store (the file is moved aside, one error is
/// logged) and a failed write is logged while the values stay in memory.
class PreferenceStore {
  public:
    /// Loads `file` now; a missing file is an empty store.
    explicit PreferenceStore(std::filesystem::path file);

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
    void Save();

    std::filesystem::path file_;
    std::map<std::string, Value> values_;
    /// The last write failure told (empty after a write that worked).
    std::string lastWriteFailure_;
};

}  // namespace sb
