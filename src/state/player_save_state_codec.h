#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "state/player_save_state.h"

namespace sb {

/// The save file's bytes: a PlayerSaveState graph in the .NET serializer's binary format,
/// laid out as the original game's serializer writes it, so saves move both ways.
class PlayerSaveStateCodec {
  public:
    /// The library the original classes live in; written in front of the class records.
    static constexpr std::string_view kLibraryName =
        "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

    static std::vector<uint8_t> Encode(const PlayerSaveState& state);
    static void Encode(const PlayerSaveState& state, std::vector<uint8_t>& out);
    /// A graph whose root is null.
    static std::vector<uint8_t> EncodeNull();

    /// The record of a graph rooted in a PlayerSaveState (of any library); nothing for a null
    /// graph. Members are matched by name: absent ones keep their construction values, unknown
    /// ones are ignored; enumerations may be nested value records or plain integers. Throws
    /// nrbf::NrbfError for bytes that are not such a graph, naming the byte offset and record.
    static std::optional<PlayerSaveState> Decode(std::span<const uint8_t> bytes);
};

}  // namespace sb
