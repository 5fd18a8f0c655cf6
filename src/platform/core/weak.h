#pragma once

#include <memory>

namespace sb {

/// Shared by an object or component and every Weak pointing at it; cleared when it is destroyed.
struct LifeToken {
    bool alive = true;
};

/// A reference to an object or component that reads as null once the target is destroyed,
/// for targets that may go away first (enemies, bullets, the player in a lost level).
template <class T>
class Weak {
  public:
    Weak() = default;
    Weak(T* target) { Reset(target); }  // NOLINT: implicit, like a plain pointer

    void Reset(T* target = nullptr) {
        ptr_ = target;
        life_ = target ? target->Life() : nullptr;
    }
    T* Get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const T* other) const { return Get() == other; }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<const LifeToken> life_;
};

}  // namespace sb
