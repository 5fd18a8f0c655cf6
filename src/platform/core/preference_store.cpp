/*
 * Holds typed key/value settings in memory and mirrors them to a JSON file. The constructor loads
 * the file once, and from then on reads are answered from the map alone. Each change updates the
 * map first, then serializes all of it and either writes at once or hands the text to the
 * frame-end writer, if one is set. A file that fails any check while loading is renamed out of the
 * way, and the store starts empty.
 */
#include "platform/core/preference_store.h"

#include <climits>
#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/core/frame_end_writer.h"
#include "platform/core/log.h"
#include "platform/core/safe_file.h"

// File format: one JSON object, a member per key holding its type and value, e.g.
//   {"Volume": {"type": "float", "value": 0.75}, "World1": {"type": "int", "value": 3},
//    "Name": {"type": "string", "value": "abc"}}
// Floats are written with enough digits to read back bit for bit; the non-finite ones are
// the strings "inf", "-inf" and "nan". Strings are UTF-8; invalid bytes are written as U+FFFD.

namespace sb {

namespace {

using nlohmann::json;

// Carries the reason a file is rejected up to Load. It does not derive from std::exception, so
// Load needs a catch clause of its own for it.
struct Failure {
    std::string reason;
};

/// Far more than the game's few dozen keys take: a larger file is set aside as damaged rather
/// than held in memory and rewritten whole on every change.
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;
/// The file's own shape nests three levels; far deeper is damage, not preferences.
constexpr int kMaxDepth = 16;

// JSON has no literal for NaN or the infinities, so they become strings. Widening a finite float
// to double is exact, so narrowing it on load gives the same float back.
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

// The parser stores non-negative whole numbers as unsigned, and is_number_integer is true for
// those too, so the unsigned case is tested first. Out-of-range values such as 2147483648, and
// fractions such as 3.0, give nullopt instead of being cut to fit.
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

// The map is walked in key order, so equal contents give equal text, which lets the frame-end
// writer recognise a file that already holds it.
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
    // The order of these tests matters: the entry is const, and indexing a const JSON object with
    // a missing key is undefined, so both members must be known to exist before either is read.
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

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) {
    Load();
}

// A key stored with another type counts as absent, with no conversion: after SetInt("World1", 3),
// GetFloat("World1", 0.5f) returns 0.5.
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

// Deleting a key that is not there changes nothing, so it asks for no write.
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

// Replaces the old value together with its type, so an int key can become a string.
void PreferenceStore::Set(const std::string& key, Value value) {
    values_[key] = std::move(value);
    Save();
}

void PreferenceStore::Load() {
    std::error_code error;
    // No file yet is a normal first start and is not reported. If the check itself fails, loading
    // goes on to the read.
    if (!std::filesystem::exists(file_, error) && !error) return;
    try {
        bool tooDeep = false;
        // Once the limit is passed the flag stays set, so the callback refuses everything that
        // follows and the parser keeps none of it.
        const json::parser_callback_t depthLimit = [&tooDeep](int depth, json::parse_event_t,
                                                              json&) {
            tooDeep = tooDeep || depth > kMaxDepth;
            return !tooDeep;
        };
        const json document = json::parse(SafeFile::Read(file_, kMaxFileBytes), depthLimit, false);
        // Tested before the discarded check, because a refused document is discarded as well and
        // would be reported as invalid JSON.
        if (tooDeep) throw Failure{"nests deeper than " + std::to_string(kMaxDepth) + " levels"};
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
    // Load fills the map entry by entry, so when the third entry is bad the first two are already
    // in; clearing makes the result all or nothing.
    values_.clear();
    const auto aside = SafeFile::AsideName(file_);
    std::error_code error;
    // The error code overload does not throw, so a failed rename only changes the wording of the
    // log line.
    std::filesystem::rename(file_, aside, error);
    const std::string kept = error ? "it could not be moved aside (" + error.message() + ")"
                                   : "kept as " + aside.string();
    Log::Error("preference file " + file_.string() + " is damaged (" + reason +
               "); starting with no preferences; " + kept);
}

void PreferenceStore::Save() {
    ++writeRequests_;
    // The text is a snapshot of the values at this call. With the default error handler, a string
    // holding invalid UTF-8 would make dump throw out of the setter.
    std::string text = ToJson(values_).dump(2, ' ', false, json::error_handler_t::replace);
    if (!writer_) {
        WriteFile(text);
        return;
    }
    // The callback keeps a pointer to this store, so the store must still be alive when the writer
    // runs it.
    writer_->Request(file_, std::move(text),
                     [this](const std::string& bytes) { WriteFile(bytes); });
}

// Failures end here as a log line, so neither a setter nor the frame-end writer sees them as
// exceptions.
void PreferenceStore::WriteFile(const std::string& text) {
    try {
        std::error_code ignored;  // a missing folder shows up as the open failing below
        if (file_.has_parent_path())
            std::filesystem::create_directories(file_.parent_path(), ignored);
        SafeFile::Replace(file_, text);
        // A success forgets the last failure, so if the same one comes back later it is logged
        // again.
        lastWriteFailure_.clear();
    } catch (const std::exception& e) {
        // Said once per reason: a folder that cannot be written fails every change alike.
        const std::string failure = "cannot write preference file " + file_.string() + ": " +
                                    e.what() + "; the values are kept in memory only";
        if (failure != lastWriteFailure_) Log::Error(failure);
        lastWriteFailure_ = failure;
    }
}

}  // namespace sb
