/*
 * Reads a dialogue from scene data, starting from an empty one so that null or an omitted member
 * leaves no earlier content behind.
 */
#include "level/dialogue.h"

#include "platform/scene/field_reader.h"

namespace sb {

void FieldCodec<Dialogue>::Read(Dialogue& out, const FieldReader& in) {
    out = {};
    if (in.IsNull()) return;
    if (!in.IsObject()) in.Fail("expected a dialogue: {\"npcName\": ..., \"sentences\": [...]}");
    if (in.Has("npcName")) FieldCodec<std::string>::Read(out.npcName, in.Member("npcName"));
    if (in.Has("sentences"))
        FieldCodec<std::vector<std::string>>::Read(out.sentences, in.Member("sentences"));
}

}  // namespace sb
