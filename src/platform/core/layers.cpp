/*
 * Keeps a table from layer number to name, filled with built-in names and then overlaid from a
 * JSON file, and answers lookups both ways; an empty string marks an unnamed layer.
 */
#include "platform/core/layers.h"

#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace sb {

Layers::Layers() {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[kIgnoreRaycast] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
}

void Layers::LoadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return;  // a game without its own layers
    // Exceptions are off and comments allowed; malformed text gives a discarded value, which the
    // object check turns away.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false, true);
    if (!doc.is_object()) {
        Log::Error("layers file " + file.string() + " is not a JSON object; using the defaults");
        return;
    }
    for (const auto& [key, value] : doc.items()) {
        int layer = -1;
        const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), layer);
        // The whole key must be a number: "8" gives 8, but "8x" stops at the x and goes back to
        // -1, which the range check rejects.
        if (error != std::errc() || end != key.data() + key.size()) layer = -1;
        if (layer < 0 || layer >= kCount || !value.is_string()) {
            Log::Error("layers file " + file.string() + ": bad entry '" + key + "'");
            continue;
        }
        names_[layer] = value.get<std::string>();
    }
}

void Layers::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < kCount) names_[layer] = std::move(name);
}

std::optional<int> Layers::Find(std::string_view name) const {
    // When two layers share a name, the lowest number wins; an empty name finds nothing.
    for (int i = 0; i < kCount; ++i) {
        if (!names_[i].empty() && names_[i] == name) return i;
    }
    return std::nullopt;
}

const std::string& Layers::Name(int layer) const {
    static const std::string none;
    return layer >= 0 && layer < kCount ? names_[layer] : none;
}

}  // namespace sb
