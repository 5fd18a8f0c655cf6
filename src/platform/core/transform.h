#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace sb {

class SceneObject;

/// Position, rotation (degrees about z, counter-clockwise) and scale of an object, relative to
/// its parent. World values are computed through the parents on each call.
class Transform {
  public:
    explicit Transform(SceneObject& owner) : object_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& GetObject() const { return *object_; }

    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 position) {
        localPosition_ = position;
        Moved();
    }
    float LocalRotation() const { return localRotation_; }
    void SetLocalRotation(float degrees) {
        localRotation_ = degrees;
        Moved();
    }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 scale) {
        localScale_ = scale;
        Moved();
    }

    /// World position.
    Vector3 Position() const;
    void SetPosition(Vector3 position);
    /// Sets the world x and y, keeping the world depth its parents give it.
    void SetPlanePosition(Vector2 position) {
        SetPlanePositionUntold(position);
        Moved();
    }
    /// World rotation in degrees.
    float Rotation() const;
    void SetRotation(float degrees) {
        SetRotationUntold(degrees);
        Moved();
    }
    /// The same two without a word to the watchers in the subtree: for the watcher that
    /// mirrors this object itself (the physics world writing a body's pose back) once it knows
    /// that no other watcher there would act on the move.
    void SetPlanePositionUntold(Vector2 position);
    void SetRotationUntold(float degrees);
    /// The world direction of the local x axis (where a sprite drawn facing right points).
    Vector2 Right() const;
    /// The world direction of the local y axis.
    Vector2 Up() const;
    void Translate(Vector3 delta) { SetPosition(Position() + delta); }

    /// Local point to world point, and back.
    Vector3 TransformPoint(Vector3 local) const;
    /// The world depth of a local depth: the depth part of TransformPoint, which turns leave
    /// alone.
    float TransformDepth(float localZ) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    Transform* Parent() const { return parent_; }
    /// Moves the object under a new parent (null: to the root). With worldPositionStays the
    /// object keeps its world position and rotation.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& Root();
    const std::vector<Transform*>& Children() const { return children_; }
    size_t ChildCount() const { return children_.size(); }
    Transform* GetChild(size_t index) const {
        return index < children_.size() ? children_[index] : nullptr;
    }
    /// A descendant by path of names ("Gun/FirePoint"), or null.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;
    /// Objects in this subtree with a watcher, this one included.
    int WatchedInSubtree() const { return watchedInSubtree_; }
    /// Counts every time a watched object came into this subtree or left it (or its watcher
    /// came or went): a watcher that worked something out from the subtree's watched objects
    /// knows it still holds while this stays.
    uint32_t WatchChanges() const { return watchChanges_; }

  private:
    friend class Engine;
    friend class SceneObject;
    void Detach();
    /// Tells the watchers in this subtree that their world pose may have changed.
    void Moved() {
        if (watchedInSubtree_ != 0) TellWatchers();
    }
    void TellWatchers();
    /// Counts a watcher coming (+1) or going (-1) here and in every parent.
    void CountWatchers(int delta);

    SceneObject* object_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_;
    float localRotation_ = 0.0f;
    Vector3 localScale_{1.0f, 1.0f, 1.0f};
    // Objects with a watcher in this subtree, this one included: a move walks only those
    // branches, and costs nothing where nobody watches.
    int watchedInSubtree_ = 0;
    uint32_t watchChanges_ = 0;
};

}  // namespace sb
