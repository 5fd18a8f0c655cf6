#pragma once

#include <string>

#include "platform/core/value.h"

namespace sb {

class SceneObject;

/// Calls the named operation on every component of `target` that offers it, disabled ones too,
/// as named messages reach them; false when none offers it. The receivers are those found
/// before the first call, since a call may add or remove components; one that is gone by its
/// turn is skipped, and a call that throws is logged without stopping the others.
bool CallOnEveryComponent(SceneObject& target, const std::string& operation, const Value& argument);

}  // namespace sb
