#include "platform/core/preference_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

// File format: one JSON object, a member per key holding its type and value, e.g.
//   {"Volume": {"type": "float", "value": 0.75}, "World1": {"type": "int", "value": 3},
//    "Name": {"type": "string", "value": "abc"}}
// Floats are written with enough digits to read back bit for bit; the non-finite ones are
// the strings "inf", "-inf" and "nan". Strings are UTF-8; invalid bytes are written as U+FFFD.

namespace sb {

namespace {

using nlohmann::json;

struct Failure {
    std::string reason;
};

json FloatToJson(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return static_cast<double>(value);
}

std::optional<float> FloatFromJson(const json& value) {
    if (value.is_number()) return static_cast<float>(value.get<double>());
    if (!value.is_string()) return std::nullopt;
    const auto& text = value.get_ref<const std::string&>();
    if (text == "nan") return std::nanf("");
    if (text == "inf") return INFINITY;
    if (text == "-inf") return -INFINITY;
    return std::nullopt;
}

std::optional<int> IntFromJson(const json& value) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<uint64_t>();
        if (number <= static_cast<uint64_t>(INT_MAX)) return static_cast<int>(number);
    } else if (value.is_number_integer()) {
        const auto number = value.get<int64_t>();
        if (number >= INT_MIN && number <= INT_MAX) return static_cast<int>(number);
    }
    return std::nullopt;
}

json ToJson(const std::map<std::string, std::variant<int, float, std::string>>& values) {
    json document = json::object();
    for (const auto& [key, value] : values) {
        if (const int* i = std::get_if<int>(&value)) {
            document[key] = {{"type", "int"}, {"value", *i}};
        } else if (const float* f = std::get_if<float>(&value)) {
            document[key] = {{"type", "float"}, {"value", FloatToJson(*f)}};
        } else {
            document[key] = {{"type", "string"}, {"value", std::get<std::string>(value)}};
        }
    }
    return document;
}

std::variant<int, float, std::string> EntryFromJson(const std::string& key, const json& entry) {
    const auto fail = [&key](const std::string& what) {
        return Failure{"key '" + key + "' " + what};
    };
    if (!entry.is_object() || !entry.contains("type") || !entry.contains("value") ||
        !entry["type"].is_string()) {
        throw fail("is not a {type, value} pair");
    }
    const auto& type = entry["type"].get_ref<const std::string&>();
    const json& value = entry["value"];
    if (type == "int") {
        if (auto i = IntFromJson(value)) return *i;
        throw fail("holds a bad int");
    }
    if (type == "float") {
        if (auto f = FloatFromJson(value)) return *f;
        throw fail("holds a bad float");
    }
    if (type == "string") {
        if (value.is_string()) return value.get<std::string>();
        throw fail("holds a bad string");
    }
    throw fail("has unknown type '" + type + "'");
}

std::string ReadWholeFile(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) throw Failure{"not a regular file"};
    std::ifstream stream(file, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    if (!stream.is_open() || stream.bad()) throw Failure{"cannot be read"};
    return text;
}

/// A free name beside `file` for keeping a damaged copy, so an older one is not overwritten.
std::filesystem::path AsideName(const std::filesystem::path& file) {
    std::filesystem::path aside = file.string() + ".damaged";
    std::error_code error;
    for (int n = 2; std::filesystem::exists(aside, error) && n < 1000; ++n) {
        aside = file.string() + ".damaged." + std::to_string(n);
    }
    return aside;
}

std::string SystemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

void WriteAll(int descriptor, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(descriptor, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw Failure{SystemError("write")};
        written += static_cast<size_t>(n);
    }
}

/// Writes `file.tmp`, makes it durable, then renames it over `file`: a reader sees either the
/// old file or the new one, never half of one.
void ReplaceFile(const std::filesystem::path& file, const std::string& text) {
    const std::filesystem::path temporary = file.string() + ".tmp";
    const int descriptor =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) throw Failure{SystemError("open " + temporary.string())};
    try {
        WriteAll(descriptor, text);
        if (::fsync(descriptor) != 0) throw Failure{SystemError("fsync")};
    } catch (...) {
        ::close(descriptor);
        ::unlink(temporary.c_str());
        throw;
    }
    if (::close(descriptor) != 0) {
        ::unlink(temporary.c_str());
        throw Failure{SystemError("close")};
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const Failure failure{SystemError("rename")};
        ::unlink(temporary.c_str());
        throw failure;
    }
    // Makes the rename itself durable; a folder that cannot be synced is no reason to fail.
    const auto folder =
        file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    const int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor >= 0) {
        ::fsync(folderDescriptor);
        ::close(folderDescriptor);
    }
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) {
    Load();
}

template <class T>
T PreferenceStore::Get(const std::string& key, const T& defaultValue) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return defaultValue;
    const T* value = std::get_if<T>(&found->second);
    return value ? *value : defaultValue;
}

int PreferenceStore::GetInt(const std::string& key, int defaultValue) const {
    return Get(key, defaultValue);
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
    return Get(key, defaultValue);
}

std::string PreferenceStore::GetString(const std::string& key,
                                       const std::string& defaultValue) const {
    return Get(key, defaultValue);
}

void PreferenceStore::SetInt(const std::string& key, int value) {
    Set(key, value);
}
void PreferenceStore::SetFloat(const std::string& key, float value) {
    Set(key, value);
}
void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}

bool PreferenceStore::HasKey(const std::string& key) const {
    return values_.count(key) > 0;
}

void PreferenceStore::DeleteKey(const std::string& key) {
    if (values_.erase(key) > 0) Save();
}

void PreferenceStore::DeleteAll() {
    values_.clear();
    Save();
}

const std::filesystem::path& PreferenceStore::File() const {
    return file_;
}

void PreferenceStore::Set(const std::string& key, Value value) {
    values_[key] = std::move(value);
    Save();
}

void PreferenceStore::Load() {
    std::error_code error;
    if (!std::filesystem::exists(file_, error) && !error) return;
    try {
        const json document = json::parse(ReadWholeFile(file_), nullptr, false);
        if (document.is_discarded()) throw Failure{"is not valid JSON"};
        if (!document.is_object()) throw Failure{"is not a JSON object"};
        for (const auto& [key, entry] : document.items()) values_[key] = EntryFromJson(key, entry);
    } catch (const Failure& failure) {
        SetAside(failure.reason);
    } catch (const std::exception& e) {
        SetAside(e.what());
    }
}

void PreferenceStore::SetAside(const std::string& reason) {
    values_.clear();
    const auto aside = AsideName(file_);
    std::error_code error;
    std::filesystem::rename(file_, aside, error);
    const std::string kept = error ? "it could not be moved aside (" + error.message() + ")"
                                   : "kept as " + aside.string();
    Log::Error("preference file " + file_.string() + " is damaged (" + reason +
               "); starting with no preferences; " + kept);
}

void PreferenceStore::Save() {
    try {
        std::error_code ignored;  // a missing folder shows up as the open failing below
        if (file_.has_parent_path())
            std::filesystem::create_directories(file_.parent_path(), ignored);
        ReplaceFile(file_, ToJson(values_).dump(2, ' ', false, json::error_handler_t::replace));
    } catch (const Failure& failure) {
        Log::Error("cannot write preference file " + file_.string() + ": " + failure.reason +
                   "; the values are kept in memory only");
    } catch (const std::exception& e) {
        Log::Error("cannot write preference file " + file_.string() + ": " + e.what() +
                   "; the values are kept in memory only");
    }
}

}  // namespace sb
