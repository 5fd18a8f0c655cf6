/*
 * Reads a sprite's name from a scene field and checks that its picture exists.
 */
#include "platform/render/sprite.h"

#include "platform/core/engine.h"
#include "platform/render/render_system.h"
#include "platform/scene/field_reader.h"
#include "platform/services/asset_files.h"

namespace sb {

void FieldCodec<Sprite>::Read(Sprite& out, const FieldReader& in) {
    out.name.clear();
    if (in.IsNull()) return;
    out.name = in.AsString();
    if (out.name.empty()) return;
    // HasSpriteFile remembers only the names it found, so a missing sprite is searched for again
    // at every read.
    if (!in.Owner().GetEngine().Service<RenderSystem>().HasSpriteFile(out.name))
        ReportAssetError(in, "no sprite '" + out.name + "' (assets/sprites/" + out.name + ".png)");
}

}  // namespace sb
