/*
 * Reads a layer mask from a field in three forms: an array of layer names or indices, a single
 * name, or a bare integer.
 */
#include "platform/physics/layer_mask.h"

#include "platform/core/engine.h"

namespace sb {

namespace {

int ReadLayer(const FieldReader& in) {
    if (in.IsString()) {
        const std::string name = in.AsString();
        const auto layer = in.Owner().GetEngine().GetLayers().Find(name);
        if (!layer) in.Fail("unknown layer '" + name + "'");
        return *layer;
    }
    const int layer = in.AsInt();
    if (layer < 0 || layer >= Layers::kCount) in.Fail("layer out of range");
    return layer;
}

}  // namespace

void FieldCodec<LayerMask>::Read(LayerMask& out, const FieldReader& in) {
    if (in.IsArray()) {
        // The previous mask is discarded, so an empty array gives an empty mask.
        out = LayerMask::None();
        for (size_t i = 0; i < in.Size(); ++i) out = out.With(ReadLayer(in.At(i)));
        return;
    }
    if (in.IsString()) {
        out = LayerMask::Only(ReadLayer(in));
        return;
    }
    // A bare number is the mask's raw value, not a layer index: 5 differs from [5].
    out = LayerMask(static_cast<uint32_t>(in.AsInt()));
}

}  // namespace sb
