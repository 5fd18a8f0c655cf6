#pragma once

namespace sb {

class SceneObject;

/// Told of the changes that decide where a watched object stands in the world, as they happen,
/// so that a service mirroring objects (the physics world) resyncs only the objects that
/// changed instead of looking at every one of them each step.
class ObjectWatcher {
  public:
    /// Its world pose may have changed: its own transform or one of its parents' was set, or it
    /// moved to another parent.
    virtual void PoseChanged(SceneObject& object) = 0;
    virtual void LayerChanged(SceneObject& object) = 0;

  protected:
    ~ObjectWatcher() = default;
};

}  // namespace sb
