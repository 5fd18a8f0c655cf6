#pragma once

#include <stdexcept>

namespace sb {

/// A scene or template file that does not match what the component types expect. The message
/// names the file, the object path and the field.
class SceneError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace sb
