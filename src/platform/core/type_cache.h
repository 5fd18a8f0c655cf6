#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

namespace sb {

/// A few answers by type, found by the address of the type's typeid: an address seen before
/// is the same type, so a hit costs no hash of the type's name. A miss says nothing (a type may
/// have more than one typeid address across libraries, and two types may share a slot): the
/// caller then looks the type up in full and remembers the answer.
template <class Value>
class TypeCache {
  public:
    Value* Find(const std::type_info& type) const {
        const Slot& slot = slots_[SlotOf(type)];
        return slot.type == &type ? slot.value : nullptr;
    }
    void Remember(const std::type_info& type, Value* value) {
        slots_[SlotOf(type)] = {&type, value};
    }
    void Clear() { slots_ = {}; }

  private:
    static constexpr std::size_t kSlots = 64;
    struct Slot {
        const std::type_info* type = nullptr;
        Value* value = nullptr;
    };
    static std::size_t SlotOf(const std::type_info& type) {
        return (reinterpret_cast<std::uintptr_t>(&type) >> 4) % kSlots;
    }

    std::array<Slot, kSlots> slots_{};
};

}  // namespace sb
