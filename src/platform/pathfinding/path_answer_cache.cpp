#include "platform/pathfinding/path_answer_cache.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace sb {

namespace {

std::uint64_t Pack(GridCell c) {
    return static_cast<std::uint32_t>(c.x) | std::uint64_t{static_cast<std::uint32_t>(c.y)} << 32;
}

// Final step of splitmix64: every input bit moves every output bit.
std::uint64_t Mix(std::uint64_t v) {
    v = (v ^ (v >> 30)) * 0xbf58476d1ce4e5b9ULL;
    v = (v ^ (v >> 27)) * 0x94d049bb133111ebULL;
    return v ^ (v >> 31);
}

}  // namespace

std::size_t PathAnswerCache::Hash(const Key& key) {
    return static_cast<std::size_t>(Mix(Pack(key.from) ^ Mix(Pack(key.to))));
}

PathAnswerCache::Slot& PathAnswerCache::SlotFor(const Key& key) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (slot.lastUsed == 0 || slot.key == key) return slot;
    }
}

const PathAnswerCache::Answer* PathAnswerCache::Find(const Key& key) {
    if (count_ == 0) return nullptr;
    Slot& slot = SlotFor(key);
    if (slot.lastUsed == 0) return nullptr;
    slot.lastUsed = batch_;
    return &slot.answer;
}

void PathAnswerCache::Keep(const Key& key, Answer answer) {
    if (2 * (count_ + 1) > slots_.size()) Rebuild(std::max(kFirstCapacity, 2 * slots_.size()), 1);
    Slot& slot = SlotFor(key);
    if (slot.lastUsed == 0) ++count_;
    slot = Slot{key, batch_, std::move(answer)};
}

void PathAnswerCache::Clear() {
    slots_.clear();
    count_ = 0;
}

void PathAnswerCache::EndBatch() {
    ++batch_;
    if (batch_ % kSweepBatches != 0) return;
    if (count_ > kMaxAnswers) {
        Clear();
        return;
    }
    // The survivors are at most count_: room for four times that gives back what a busy
    // moment took.
    const std::size_t roomy = std::max(kFirstCapacity, std::bit_ceil(4 * count_));
    if (count_ > 0) Rebuild(std::min(slots_.size(), roomy), batch_ - kSweepBatches);
}

void PathAnswerCache::Rebuild(std::size_t capacity, std::uint64_t oldest) {
    std::vector<Slot> old(capacity);
    old.swap(slots_);
    count_ = 0;
    for (Slot& slot : old) {
        // Empty (whatever `oldest` is: the first sweep's is 0), or unused since the last sweep.
        if (slot.lastUsed == 0 || slot.lastUsed < oldest) continue;
        SlotFor(slot.key) = std::move(slot);
        ++count_;
    }
}

}  // namespace sb
