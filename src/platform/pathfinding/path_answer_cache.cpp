#include "platform/pathfinding/path_answer_cache.h"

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

std::size_t PathAnswerCache::KeyHash::operator()(const Key& key) const {
    return static_cast<std::size_t>(Mix(Pack(key.from) ^ Mix(Pack(key.to))));
}

const PathAnswerCache::Answer* PathAnswerCache::Find(const Key& key) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    it->second.lastUsed = batch_;
    return &it->second.answer;
}

void PathAnswerCache::Keep(const Key& key, Answer answer) {
    entries_.insert_or_assign(key, Entry{std::move(answer), batch_});
}

void PathAnswerCache::EndBatch() {
    ++batch_;
    if (batch_ % kSweepBatches != 0) return;
    if (entries_.size() > kMaxAnswers) {
        entries_.clear();
        return;
    }
    const std::uint64_t oldest = batch_ - kSweepBatches;
    std::erase_if(entries_, [oldest](const auto& entry) { return entry.second.lastUsed < oldest; });
}

}  // namespace sb
