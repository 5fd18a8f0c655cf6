/*
 * Loads the physics settings from a JSON file over built-in defaults and keeps the matrix of which
 * layers collide. Each key is read on its own: a missing one changes nothing, and a bad one is
 * logged while the rest still load. The ignored pairs are applied before the 'layerMeetsOnly'
 * rows, so a row can bring back a pair that the first list switched off. All edits to single pairs
 * go through SetCollides, which keeps the matrix symmetric.
 */
#include "platform/physics/physics_settings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/physics/layer_mask.h"

namespace sb {

namespace {

/// A whole number from `low` to `high`; read as 64 bits first, so that a huge one cannot wrap
/// round into the range.
std::optional<int> WholeNumberIn(const nlohmann::json& value, int low, int high) {
    if (!value.is_number_integer()) return std::nullopt;
    // Values above the signed 64-bit range must be turned away before the signed read below. The
    // cast relies on `high` not being negative.
    if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(high))
        return std::nullopt;
    const int64_t n = value.get<int64_t>();
    if (n < low || n > high) return std::nullopt;
    return static_cast<int>(n);
}

// Accepts a layer's name or its number; a number must lie below Layers::kCount, so it can serve as
// a matrix index and a bit position.
std::optional<int> LayerByName(const nlohmann::json& value, const Layers& layers) {
    if (value.is_string()) return layers.Find(value.get<std::string>());
    return WholeNumberIn(value, 0, Layers::kCount - 1);
}

// Only a JSON boolean is taken; 1 or "true" is logged and `out` keeps its value.
void ReadFlag(const nlohmann::json& doc, const char* key, bool& out,
              const std::filesystem::path& file) {
    if (!doc.contains(key)) return;
    if (doc[key].is_boolean()) {
        out = doc[key].get<bool>();
    } else {
        Log::Error("physics settings " + file.string() + ": '" + key + "' is not true or false");
    }
}

// Fractions and numbers written as floating point, such as 8.0, are refused too, and `out` then
// keeps its value.
void ReadIterations(const nlohmann::json& doc, const char* key, int& out,
                    const std::filesystem::path& file) {
    if (!doc.contains(key)) return;
    if (const auto n = WholeNumberIn(doc[key], 1, 100)) {
        out = *n;
    } else {
        Log::Error("physics settings " + file.string() + ": '" + key +
                   "' is not a whole number from 1 to 100");
    }
}

}  // namespace

PhysicsSettings::PhysicsSettings() {
    // Every layer meets every other until the file says otherwise.
    matrix_.fill(LayerMask::kAll);
}

void PhysicsSettings::Load(const std::filesystem::path& file, const Layers& layers) {
    std::ifstream in(file);
    // A file that cannot be opened is no error; the current values simply stay.
    if (!in) return;
    // The arguments switch exceptions off and allow comments. Malformed text then yields a
    // discarded value, which is not an object and so ends in the error below.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false, true);
    if (!doc.is_object()) {
        Log::Error("physics settings " + file.string() + " are not a JSON object; using defaults");
        return;
    }
    ReadFlag(doc, "queriesHitTriggers", hitTriggers, file);
    ReadFlag(doc, "queriesStartInColliders", startInColliders, file);
    ReadFlag(doc, "continuousCollision", continuousCollision, file);
    ReadIterations(doc, "velocityIterations", velocityIterations, file);
    ReadIterations(doc, "positionIterations", positionIterations, file);
    if (doc.contains("ignoreLayerCollisions"))
        ReadIgnoredPairs(doc["ignoreLayerCollisions"], file, layers);
    if (doc.contains("layerMeetsOnly")) ReadMeetsOnly(doc["layerMeetsOnly"], file, layers);
}

void PhysicsSettings::ReadMeetsOnly(const nlohmann::json& rows, const std::filesystem::path& file,
                                    const Layers& layers) {
    if (!rows.is_object()) {
        Log::Error("physics settings " + file.string() +
                   ": 'layerMeetsOnly' is not an object of layer names");
        return;
    }
    // The JSON library's default object type is sorted by key, so rows are applied in order of
    // layer name, not in file order. The row's own layer must be given by name, while its partners
    // may be names or numbers.
    for (const auto& [name, partners] : rows.items()) {
        const auto layer = layers.Find(name);
        std::vector<int> met;
        bool readable = layer && partners.is_array();
        // The whole list is read before the matrix is touched, so one bad partner rejects the row
        // and leaves no half-applied change.
        for (size_t i = 0; readable && i < partners.size(); ++i) {
            const auto partner = LayerByName(partners[i], layers);
            readable = partner.has_value();
            if (partner) met.push_back(*partner);
        }
        if (!readable) {
            Log::Error("physics settings " + file.string() + ": bad 'layerMeetsOnly' row '" + name +
                       "': " + partners.dump());
            continue;
        }
        // Clearing works on both sides, so a later row can undo an earlier one: with "A": ["B"]
        // and "B": ["C"], row B removes the A-B pair again. A layer meets itself only if its row
        // lists it.
        for (int other = 0; other < Layers::kCount; ++other) SetCollides(*layer, other, false);
        for (int partner : met) SetCollides(*layer, partner, true);
        // Every accepted row marks its layer, even one with an empty list.
        apartLayers_ |= 1u << *layer;
    }
}

// Both directions are written together, so a lookup from either layer gives the same answer. Equal
// arguments just set or clear the same bit twice.
void PhysicsSettings::SetCollides(int a, int b, bool collide) {
    if (collide) {
        matrix_[a] |= 1u << b;
        matrix_[b] |= 1u << a;
    } else {
        matrix_[a] &= ~(1u << b);
        matrix_[b] &= ~(1u << a);
    }
}

void PhysicsSettings::ReadIgnoredPairs(const nlohmann::json& pairs,
                                       const std::filesystem::path& file, const Layers& layers) {
    if (!pairs.is_array()) {
        Log::Error("physics settings " + file.string() + ": 'ignoreLayerCollisions' is not a list");
        return;
    }
    for (const auto& pair : pairs) {
        const bool isPair = pair.is_array() && pair.size() == 2;
        // An entry that is not a list of exactly two leaves both sides empty and is logged below
        // like an unknown layer; the remaining pairs are still read.
        const auto a = isPair ? LayerByName(pair[0], layers) : std::nullopt;
        const auto b = isPair ? LayerByName(pair[1], layers) : std::nullopt;
        if (!a || !b) {
            Log::Error("physics settings " + file.string() + ": bad layer pair " + pair.dump());
            continue;
        }
        SetCollides(*a, *b, false);
    }
}

}  // namespace sb
