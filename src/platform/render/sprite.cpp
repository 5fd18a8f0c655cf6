#include "platform/render/sprite.h"

#include "platform/core/engine.h"
#include "platform/scene/field_reader.h"
#include "platform/services/asset_files.h"

namespace sb {

void FieldCodec<Sprite>::Read(Sprite& out, const FieldReader& in) {
    out.name.clear();
    if (in.IsNull()) return;
    out.name = in.AsString();
    if (out.name.empty()) return;
    if (!FindAssetFile(in.Owner().GetEngine(), "sprites", out.name, "png"))
        ReportAssetError(in, "no sprite '" + out.name + "' (assets/sprites/" + out.name + ".png)");
}

}  // namespace sb
