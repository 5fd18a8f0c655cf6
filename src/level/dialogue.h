#pragma once

#include <string>
#include <vector>

#include "platform/scene/field_codec.h"

namespace sb {

/// What one speaker says: the name shown above the text and the sentences, in order.
struct Dialogue {
    std::string npcName;
    std::vector<std::string> sentences;
};

/// A dialogue field: {"npcName": "...", "sentences": ["...", ...]}; either member may be left
/// out (no name, nothing to say).
template <>
struct FieldCodec<Dialogue> {
    static void Read(Dialogue& out, const FieldReader& in);
};

}  // namespace sb
