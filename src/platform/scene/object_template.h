#pragma once

#include <memory>
#include <string>

#include "platform/core/layers.h"

namespace sb {

/// A parsed object description (with its children) from a template file or from a scene's own
/// template section. Engine::Instantiate builds fresh copies of it.
class ObjectTemplate {
  public:
    struct Description;  // the parsed file; private to the scene loader

    ObjectTemplate(std::string name, std::shared_ptr<const Description> description)
        : name_(std::move(name)), description_(std::move(description)) {}

    const std::string& Name() const { return name_; }
    const Description& Data() const { return *description_; }
    /// The layer its root object is created on (by name or number; 0 when unset or unknown),
    /// for settings that must be in place before the first copy exists.
    int RootLayer(const Layers& layers) const;

  private:
    std::string name_;
    std::shared_ptr<const Description> description_;
};

/// A template named by a scene field; empty when the field was not set.
struct TemplateRef {
    std::shared_ptr<const ObjectTemplate> target;

    explicit operator bool() const { return static_cast<bool>(target); }
    const ObjectTemplate& operator*() const { return *target; }
    const ObjectTemplate* operator->() const { return target.get(); }
};

}  // namespace sb
