/*
 * Reads the root's layer from the parsed template without building a copy; a missing or unusable
 * entry gives 0.
 */
#include "platform/scene/object_template.h"

#include "platform/scene/build_context.h"

namespace sb {

int ObjectTemplate::RootLayer(const Layers& layers) const {
    if (!description_ || !description_->object) return 0;
    const SceneValue layer = description_->object.Find("layer");
    if (!layer) return 0;
    if (layer.IsInteger()) {
        const std::int64_t number = layer.Integer();
        // ApplyObjectValues fails on such a number when a copy is built.
        return number >= 0 && number < Layers::kCount ? static_cast<int>(number) : 0;
    }
    if (layer.IsString()) return layers.Find(layer.Text()).value_or(0);
    return 0;
}

}  // namespace sb
