/*
 * Converts poses between local and world space by walking parent links, and keeps the hierarchy
 * and its watcher counts in step. Only local values are stored, so a world setter first converts
 * its input through the parent chain. Pose changes then go down to watchers through Moved and
 * TellWatchers, while changes in the number of watchers go up through CountWatchers. Detach and
 * SetParent must move a subtree's count along with its link, or later moves would skip watched
 * branches.
 */
#include "platform/core/transform.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/object_watcher.h"
#include "platform/core/scene_object.h"

namespace sb {

// Each level applies scale, then rotation, then translation. With position (10, 0), rotation 90
// and scale 2, local (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector2 p = local.XY();
    for (const Transform* t = this; t; t = t->parent_) {
        const Vector2 scaled{p.x * t->localScale_.x, p.y * t->localScale_.y};
        p = Rotate(scaled, t->localRotation_) + t->localPosition_.XY();
    }
    return {p.x, p.y, TransformDepth(local.z)};
}

float Transform::TransformDepth(float localZ) const {
    float z = localZ;
    for (const Transform* t = this; t; t = t->parent_)
        z = z * t->localScale_.z + t->localPosition_.z;
    return z;
}

// Recursion undoes the outermost parent first, then each level in reverse order: translation,
// rotation, scale. An axis whose scale is practically zero has no inverse and gives 0 instead of
// infinity.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = p - localPosition_;
    const Vector2 turned = Rotate(p.XY(), -localRotation_);
    auto safeDiv = [](float a, float b) { return std::abs(b) > 1e-12f ? a / b : 0.0f; };
    return {safeDiv(turned.x, localScale_.x), safeDiv(turned.y, localScale_.y),
            safeDiv(p.z, localScale_.z)};
}

// The local position is already in the parent's space, so the object's own rotation and scale play
// no part.
Vector3 Transform::Position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 position) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(position) : position;
    Moved();
}

// The sum is not wrapped: 350 under a parent at 20 gives 370. Scales are ignored, negative ones
// too.
float Transform::Rotation() const {
    float degrees = localRotation_;
    for (const Transform* t = parent_; t; t = t->parent_) degrees += t->localRotation_;
    return degrees;
}

void Transform::SetPlanePositionUntold(Vector2 position) {
    if (!parent_) {
        localPosition_ = {position.x, position.y, localPosition_.z};
        return;
    }
    // The inverse needs a world depth to give the local one back: local z 3 under a parent at z 5
    // with z scale 2 is 11, and (11 - 5) / 2 is 3 again.
    const float depth = parent_->TransformDepth(localPosition_.z);
    localPosition_ = parent_->InverseTransformPoint({position.x, position.y, depth});
}

void Transform::SetRotationUntold(float degrees) {
    localRotation_ = degrees - (parent_ ? parent_->Rotation() : 0.0f);
}

Vector2 Transform::Right() const {
    return Rotate({1.0f, 0.0f}, Rotation());
}

Vector2 Transform::Up() const {
    return Rotate({0.0f, 1.0f}, Rotation());
}

void Transform::Detach() {
    if (!parent_) return;
    // Must come before parent_ is cleared, since the former ancestors are reached through it. This
    // subtree keeps its own count for the next parent.
    if (watchedInSubtree_ != 0) parent_->CountWatchers(-watchedInSubtree_);
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent_ = nullptr;
}

// The children are iterated in place, so a PoseChanged handler must not add or remove siblings
// along the way.
void Transform::TellWatchers() {
    if (ObjectWatcher* watcher = object_->watcher_) watcher->PoseChanged(*object_);
    for (Transform* child : children_) {
        if (child->watchedInSubtree_ != 0) child->TellWatchers();
    }
}

void Transform::CountWatchers(int delta) {
    for (Transform* t = this; t; t = t->parent_) {
        t->watchedInSubtree_ += delta;
        // Counts events, not watchers: a subtree moved between two branches leaves a shared
        // ancestor's total as it was, but still raises this number twice.
        ++t->watchChanges_;
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Parenting to a descendant would close a loop, and every walk up the parents would then run
    // forever.
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this))) return;
    // The world pose depends on the old parent, so it is read before Detach. World scale is not
    // kept.
    const Vector3 worldPosition = Position();
    const float worldRotation = Rotation();
    Detach();
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        if (watchedInSubtree_ != 0) parent_->CountWatchers(watchedInSubtree_);
    }
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
    }
    // Needed when the local values stay as they are, because the new parent alone can change the
    // world pose.
    Moved();
    object_->GetEngine().OnHierarchyChanged(*object_);
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// An empty path gives this object. At each level the first child with the name is taken without
// backtracking, so if two children are called "Gun" and only the second has "FirePoint", the
// result is null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* child : current->children_) {
            if (child->object_->name == part) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

// True for the object itself as well.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &other) return true;
    }
    return false;
}

}  // namespace sb
