#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/weak.h"

namespace sb {

/// Identifies one listener of an event, for removing it.
struct ListenerId {
    uint64_t value = 0;
    bool IsSet() const { return value != 0; }
};

/// A list of listeners invoked with no argument (Event<>) or one value (Event<T>), in the order
/// they were added: listeners wired in a scene file come first (added at load), code listeners
/// after. Listeners may be added or removed while the event runs: a removed listener is not
/// called again, an added one is first called on the next invocation. RemoveAllListeners removes
/// the listeners added in code and keeps those wired in the scene file.
template <class... Args>
class Event {
    static_assert(sizeof...(Args) <= 1, "an event carries no argument or one value");

  public:
    using Listener = std::function<void(const Args&...)>;

    Event() = default;
    // Listeners hold the event's address (Component::Listen), so an event stays where it is made.
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event() {
        if (life_) life_->alive = false;
    }

    /// Shared with whoever must outlive this event safely; reads dead once the event is gone.
    const std::shared_ptr<LifeToken>& Life() {
        if (!life_) life_ = std::make_shared<LifeToken>();
        return life_;
    }

    ListenerId AddListener(Listener listener) { return Add(std::move(listener), false); }
    /// A listener wired in a scene file (the loader's call).
    ListenerId AddPersistentListener(Listener listener) { return Add(std::move(listener), true); }

    /// Removes one listener; unknown or already removed ids are ignored.
    void RemoveListener(ListenerId id) {
        for (auto& entry : listeners_) {
            if (entry.id == id.value) {
                entry.id = 0;
                entry.listener = nullptr;
                pendingRemovals_ = true;
            }
        }
        if (depth_ == 0) Compact();
    }

    void RemoveAllListeners() {
        for (auto& entry : listeners_) {
            if (entry.persistent) continue;
            entry.id = 0;
            entry.listener = nullptr;
        }
        pendingRemovals_ = true;
        if (depth_ == 0) Compact();
    }

    /// A listener that throws stops this invocation; the exception goes on to the caller.
    void Invoke(const Args&... args) {
        const DispatchDepth dispatching(*this);
        const size_t count = listeners_.size();
        for (size_t i = 0; i < count; ++i) {
            if (listeners_[i].id == 0) continue;
            // Copy: the listener may remove itself (and so reset the stored function).
            Listener call = listeners_[i].listener;
            call(args...);
        }
    }

    bool IsDispatching() const { return depth_ > 0; }

    size_t ListenerCount() const {
        size_t n = 0;
        for (const auto& entry : listeners_) n += entry.id != 0;
        return n;
    }

  private:
    /// Raises the dispatch depth for one invocation and lowers it however the invocation ends,
    /// so that removals made meanwhile are still compacted after a listener throws.
    class DispatchDepth {
      public:
        explicit DispatchDepth(Event& event) : event_(event) { ++event_.depth_; }
        DispatchDepth(const DispatchDepth&) = delete;
        DispatchDepth& operator=(const DispatchDepth&) = delete;
        ~DispatchDepth() {
            if (--event_.depth_ == 0 && event_.pendingRemovals_) event_.Compact();
        }

      private:
        Event& event_;
    };

    struct Entry {
        uint64_t id;
        Listener listener;
        bool persistent;
    };

    ListenerId Add(Listener listener, bool persistent) {
        const ListenerId id{++lastId_};
        listeners_.push_back({id.value, std::move(listener), persistent});
        return id;
    }

    void Compact() {
        std::erase_if(listeners_, [](const Entry& e) { return e.id == 0; });
        pendingRemovals_ = false;
    }

    std::vector<Entry> listeners_;
    uint64_t lastId_ = 0;
    int depth_ = 0;
    bool pendingRemovals_ = false;
    std::shared_ptr<LifeToken> life_;
};

}  // namespace sb
