#pragma once

#include <memory>
#include <vector>

#include "platform/core/scene_object.h"

namespace sb {

/// Objects built from a file but not yet part of the running scene: no component has been
/// awoken, so dropping them runs no game code.
struct StagedObjects {
    std::vector<std::unique_ptr<SceneObject>> objects;  // every object, in file order
    std::vector<SceneObject*> roots;
};

}  // namespace sb
