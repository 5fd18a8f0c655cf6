#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/component.h"

namespace sb {

/// The components the engine calls in one per-frame phase. Removal leaves a hole that is
/// filled at the end of the frame, so a list can change while it is being walked.
class ComponentList {
  public:
    enum Phase { kUpdate = 0, kLateUpdate = 1, kFixedUpdate = 2 };

    explicit ComponentList(Phase phase) : phase_(phase) {}

    void Add(Component& c) {
        c.listSlots_[phase_] = static_cast<int32_t>(items_.size());
        items_.push_back(&c);
    }
    void Remove(Component& c) {
        const int32_t slot = c.listSlots_[phase_];
        if (slot < 0) return;
        items_[static_cast<size_t>(slot)] = nullptr;
        c.listSlots_[phase_] = -1;
        dirty_ = true;
    }
    /// Calls f for each component, including those added during the walk.
    template <class F>
    void ForEach(F&& f) {
        for (size_t i = 0; i < items_.size(); ++i) {
            if (Component* c = items_[i]) f(*c);
        }
    }
    void Compact() {
        if (!dirty_) return;
        size_t kept = 0;
        for (Component* c : items_) {
            if (!c) continue;
            c->listSlots_[phase_] = static_cast<int32_t>(kept);
            items_[kept++] = c;
        }
        items_.resize(kept);
        dirty_ = false;
    }

  private:
    Phase phase_;
    std::vector<Component*> items_;
    bool dirty_ = false;
};

}  // namespace sb
