#include "platform/scene/object_template.h"

#include "platform/scene/build_context.h"

namespace sb {

int ObjectTemplate::RootLayer(const Layers& layers) const {
    if (!description_ || !description_->object) return 0;
    const auto it = description_->object->find("layer");
    if (it == description_->object->end()) return 0;
    if (it->is_number_integer()) {
        const int layer = it->get<int>();
        return layer >= 0 && layer < Layers::kCount ? layer : 0;
    }
    if (it->is_string()) return layers.Find(it->get<std::string>()).value_or(0);
    return 0;
}

}  // namespace sb
